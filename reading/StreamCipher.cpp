/*
 * Adapts the RC4, CryptoAPI and XOR decryption routines to one per-block interface; the two RC4
 * ciphers re-key their RC4 state for each block.
 */
#include "reading/StreamCipher.h"

#include <vector>

void TRC4Cipher::DecryptBlock(const uint8_t* raw, uint32_t blockNumber, uint8_t* plain)
{
    ::DecryptBlock(raw, blockNumber, FKey, plain, FState);
}

void TCryptoApiCipher::DecryptBlock(const uint8_t* raw, uint32_t blockNumber, uint8_t* plain)
{
    const std::vector<uint8_t> blockKey = CryptoApiBlockKey(FKey, blockNumber);
    // Init also resets both indexes, so each block's key stream starts fresh, whatever blocks were
    // decrypted before.
    FState.Init(blockKey.data(), blockKey.size());
    FState.Process(raw, plain, XLSCryptBlockSize);
}

void TXorCipher::DecryptBlock(const uint8_t* raw, uint32_t, uint8_t* plain)
{
    for (size_t i = 0; i < XLSCryptBlockSize; ++i) plain[i] = XorDecryptByte(raw[i], FArray, i);
}
