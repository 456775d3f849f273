/*
 * Derives and checks RC4 CryptoAPI keys. H0 hashes the 16-byte salt and the password, each block
 * key hashes H0 with the block number, and VerifyCryptoApi tests a password with the key of block
 * 0.
 */
#include "reading/CryptoApi.h"

#include <cstring>

#include "reading/XLSProtect.h"

TCryptoApiKey DeriveCryptoApiKey(const std::u16string& password, const uint8_t* salt16, uint32_t keyBits)
{
    std::vector<uint8_t> input(salt16, salt16 + 16);
    for (char16_t c : password) {
        // Low byte first, giving UTF-16LE.
        input.push_back(uint8_t(c));
        input.push_back(uint8_t(c >> 8));
    }
    TCryptoApiKey key;
    key.H0 = SHA1Digest(input.data(), input.size());
    // 40 bits give 5 bytes, 128 give 16; keyBits must stay at most 160 to fit the 20-byte digest.
    key.KeyBytes = keyBits / 8;
    return key;
}

std::vector<uint8_t> CryptoApiBlockKey(const TCryptoApiKey& key, uint32_t blockNumber)
{
    uint8_t input[24];
    std::memcpy(input, key.H0.data(), 20);
    // Block 1 appends the bytes 01 00 00 00.
    for (int i = 0; i < 4; ++i) input[20 + i] = uint8_t(blockNumber >> (8 * i));
    TSHA1Digest digest = SHA1Digest(input, sizeof input);
    std::vector<uint8_t> blockKey(digest.begin(), digest.begin() + key.KeyBytes);
    if (key.KeyBytes == 5) blockKey.resize(16, 0);
    return blockKey;
}

bool VerifyCryptoApi(const std::u16string& password, const uint8_t* salt16, const uint8_t* verifier16,
                     const uint8_t* verifierHash20, uint32_t keyBits, TCryptoApiKey& key)
{
    TCryptoApiKey derived = DeriveCryptoApiKey(password, salt16, keyBits);
    const std::vector<uint8_t> blockKey = CryptoApiBlockKey(derived, 0);
    if (!RC4VerifierMatches(blockKey.data(), blockKey.size(), verifier16, verifierHash20, 20,
                            [](const uint8_t* data, size_t size) { return SHA1Digest(data, size); }))
        return false;
    // `key` is written only when the verifier matches.
    key = derived;
    return true;
}
