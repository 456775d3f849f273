// XOR obfuscation, method 1 ([MS-OFFCRYPTO] 2.3.7.1-2.3.7.4; [MS-XLS]
// 2.2.10): the 16-bit key and verifier a FILEPASS record stores, the 16-byte
// XOR array derived from the password, and the byte transform.
#pragma once

#include <array>
#include <cstdint>
#include <string>

using TXorArray = std::array<uint8_t, 16>;

// The password as the single bytes the method works on: of each code unit
// its low byte, or its high byte when the low one is zero.
std::string XorPasswordBytes(const std::u16string& password);

// For a password of 1 to 15 bytes; the key and array of any other are 0.
uint16_t XorKeyMethod1(const std::string& password);
uint16_t XorVerifierMethod1(const std::string& password);
TXorArray XorArrayMethod1(const std::string& password);

// The byte at stream position `position`, encrypted or decrypted.
inline uint8_t XorEncryptByte(uint8_t plain, const TXorArray& array, size_t position)
{
    return uint8_t(uint8_t(plain << 5 | plain >> 3) ^ array[position % 16]);
}
inline uint8_t XorDecryptByte(uint8_t stored, const TXorArray& array, size_t position)
{
    uint8_t value = stored ^ array[position % 16];
    return uint8_t(value >> 5 | value << 3);
}

// True when `password` (of at most 15 code units; the caller checks) has this
// key and verifier; `array` then holds its XOR array.
bool VerifyXor(const std::u16string& password, uint16_t key, uint16_t verifier, TXorArray& array);
