// The decryption of an encrypted workbook stream, one 1024-byte block at a
// time, for each scheme an .xls can carry ([MS-XLS] 2.2.10): RC4 with MD5
// keys, RC4 CryptoAPI with SHA-1 keys, and XOR obfuscation.
#pragma once

#include <cstdint>

#include "reading/CryptoApi.h"
#include "reading/XLSProtect.h"
#include "reading/XorObfuscation.h"

class TStreamCipher {
public:
    virtual ~TStreamCipher() = default;
    // plain = the XLSCryptBlockSize bytes of block `blockNumber` decrypted, every
    // byte as if it belonged to a record body (headers are read from `raw`).
    virtual void DecryptBlock(const uint8_t* raw, uint32_t blockNumber, uint8_t* plain) = 0;
};

class TRC4Cipher : public TStreamCipher {
public:
    explicit TRC4Cipher(const TXLSKey& key) : FKey(key) {}
    void DecryptBlock(const uint8_t* raw, uint32_t blockNumber, uint8_t* plain) override;

private:
    TXLSKey FKey;
    TRC4 FState;
};

class TCryptoApiCipher : public TStreamCipher {
public:
    explicit TCryptoApiCipher(const TCryptoApiKey& key) : FKey(key) {}
    void DecryptBlock(const uint8_t* raw, uint32_t blockNumber, uint8_t* plain) override;

private:
    TCryptoApiKey FKey;
    TRC4 FState;
};

// The XOR array is indexed by the stream position, so a block of 1024 bytes
// starts at index 0.
class TXorCipher : public TStreamCipher {
public:
    explicit TXorCipher(const TXorArray& array) : FArray(array) {}
    void DecryptBlock(const uint8_t* raw, uint32_t blockNumber, uint8_t* plain) override;

private:
    TXorArray FArray;
};
