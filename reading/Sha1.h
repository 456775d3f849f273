// SHA-1 (FIPS 180-4), for the key derivation of RC4 CryptoAPI-encrypted
// workbooks ([MS-OFFCRYPTO] 2.3.5.2).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using TSHA1Digest = std::array<uint8_t, 20>;

// SHA-1 digest of `size` bytes.
TSHA1Digest SHA1Digest(const void* data, size_t size);
