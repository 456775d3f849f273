// RC4 CryptoAPI encryption of workbooks ([MS-OFFCRYPTO] 2.3.5.1-2.3.5.2,
// 2.3.6.1 and 2.3.5.x for .xls): SHA-1 key derivation, per-block RC4 keys of
// 40 to 128 bits, and the password check against the encryption verifier.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reading/Sha1.h"

// A password may have up to 255 characters with this scheme.
constexpr size_t CryptoApiMaxPasswordLength = 255;

struct TCryptoApiKey {
    TSHA1Digest H0 {};      // SHA1(salt + password UTF-16LE)
    uint32_t KeyBytes = 16; // 5 (40 bits) to 16 (128 bits)
};

// H0 of `password` (at most CryptoApiMaxPasswordLength code units; the caller checks).
TCryptoApiKey DeriveCryptoApiKey(const std::u16string& password, const uint8_t* salt16, uint32_t keyBits);

// The RC4 key of block `blockNumber`: the first KeyBytes of SHA1(H0 + block
// number LE32); a 40-bit key is padded with zeros to 128 bits.
std::vector<uint8_t> CryptoApiBlockKey(const TCryptoApiKey& key, uint32_t blockNumber);

// True when `password` opens a header with this salt, encrypted verifier (16
// bytes) and encrypted verifier hash (20 bytes); `key` then holds its key.
bool VerifyCryptoApi(const std::u16string& password, const uint8_t* salt16, const uint8_t* verifier16,
                     const uint8_t* verifierHash20, uint32_t keyBits, TCryptoApiKey& key);
