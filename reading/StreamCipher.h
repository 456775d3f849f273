// The decryption of an encrypted workbook stream, one 1024-byte block at a
// time, for each scheme an .xls can carry ([MS-XLS] 2.2.10): RC4 with MD5
// keys, RC4 CryptoAPI with SHA-1 keys, and XOR obfuscation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reading/CryptoApi.h"
#include "reading/XLSProtect.h"
#include "reading/XorObfuscation.h"

class TStreamCipher {
public:
    virtual ~TStreamCipher() = default;
    // plain = the XLSCryptBlockSize bytes of block `blockNumber` decrypted, every
    // byte as if it belonged to a record body (headers are read from `raw`).
    // A cipher that works on record bodies copies the block.
    virtual void DecryptBlock(const uint8_t* raw, uint32_t blockNumber, uint8_t* plain) = 0;
    // Then each record body taken from the plain blocks, at its stream
    // position; only the ciphers that depend on the body's size act here.
    virtual void DecryptBody(uint8_t*, size_t, uint64_t) {}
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

// The XOR array index of a byte depends on the size of its record body, so
// the work is done per body.
class TXorCipher : public TStreamCipher {
public:
    explicit TXorCipher(const TXorArray& array) : FArray(array) {}
    void DecryptBlock(const uint8_t* raw, uint32_t blockNumber, uint8_t* plain) override;
    void DecryptBody(uint8_t* body, size_t size, uint64_t position) override;

private:
    TXorArray FArray;
};
