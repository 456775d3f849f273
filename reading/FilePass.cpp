// FILEPASS ([MS-XLS] 2.4.117): how the workbook is encrypted. BIFF8 names
// the scheme: XOR obfuscation, RC4 ([MS-OFFCRYPTO] 2.3.6) or RC4 CryptoAPI
// (2.3.5); BIFF5/7 know XOR obfuscation only and store its key and verifier
// without a type. The caller's password is tried first, then the default
// password of workbooks that are only protected against changes; every record
// body after this one is then read decrypted.
#include "reading/XLSReader.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "reading/BiffStream.h"
#include "reading/RecordCursor.h"
#include "reading/StreamCipher.h"

namespace {

const char* const SchemeNotSupported = "Error: data is protected, and this encryption type not supported.";
const char* const StrongNotSupported = "Error: strong encryption not supported.";
const char* const HeaderDamaged = "Error: the encryption header is damaged.";

// Checks the length of a password that the scheme limits.
void CheckPasswordLength(const std::u16string& password, size_t maxLength)
{
    if (password.size() <= maxLength) return;
    throw std::runtime_error("File protection password must have 0-" + std::to_string(maxLength) + " characters.");
}

std::string Hex4(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

std::string AlgorithmName(uint32_t algId)
{
    switch (algId) {
    case 0x6601: return "DES (" + Hex4(algId) + ")";
    case 0x6602: return "RC2 (" + Hex4(algId) + ")";
    case 0x6603: return "3DES (" + Hex4(algId) + ")";
    case 0x660E: return "AES-128 (" + Hex4(algId) + ")";
    case 0x660F: return "AES-192 (" + Hex4(algId) + ")";
    case 0x6610: return "AES-256 (" + Hex4(algId) + ")";
    default: return Hex4(algId);
    }
}

// The fields of an RC4 CryptoAPI encryption header and verifier
// ([MS-OFFCRYPTO] 2.3.5.1, 2.3.2, 2.3.3) that decide and open it.
struct TCryptoApiHeader {
    uint32_t KeyBits = 40;
    uint8_t Salt[16] = {};
    uint8_t Verifier[16] = {};
    uint8_t VerifierHash[20] = {};
};

uint32_t U32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
    return v;
}

// Reads the rest of the FILEPASS body after the version; every size is
// checked against what the record holds.
TCryptoApiHeader ReadCryptoApiHeader(TEasyStream& data)
{
    uint32_t flags = 0, headerSize = 0;
    if (!data.ReadDWord(flags) || !data.ReadDWord(headerSize)) throw std::runtime_error(HeaderDamaged);
    if (headerSize < 32 || headerSize > data.Remaining()) throw std::runtime_error(HeaderDamaged);
    std::string header;
    data.ReadBytesAsString(header, headerSize);
    const uint32_t algId = U32At(header, 8), hashId = U32At(header, 12), keyBits = U32At(header, 16);
    // The provider name (UTF-16, ends with a zero) fills the rest of the header.
    bool nameEnds = false;
    for (size_t at = 32; at + 1 < header.size() && !nameEnds; at += 2) nameEnds = header[at] == 0 && header[at + 1] == 0;
    if (headerSize > 32 && !nameEnds) throw std::runtime_error(HeaderDamaged);
    if (algId != 0x6801 && algId != 0)
        throw std::runtime_error("Error: encryption algorithm " + AlgorithmName(algId) + " not supported.");
    if (hashId != 0x8004 && hashId != 0)
        throw std::runtime_error("Error: hash algorithm " + Hex4(hashId) + " not supported.");

    TCryptoApiHeader result;
    result.KeyBits = keyBits == 0 ? 40 : keyBits;
    if (result.KeyBits < 40 || result.KeyBits > 128 || result.KeyBits % 8 != 0)
        throw std::runtime_error("Error: RC4 key size of " + std::to_string(keyBits) + " bits not supported.");
    uint32_t saltSize = 0, verifierHashSize = 0;
    const bool complete = data.ReadDWord(saltSize) && saltSize == 16 && data.ReadBytes(result.Salt, 16) &&
                          data.ReadBytes(result.Verifier, 16) && data.ReadDWord(verifierHashSize) &&
                          verifierHashSize == 20 && data.ReadBytes(result.VerifierHash, 20);
    if (!complete) throw std::runtime_error(HeaderDamaged);
    return result;
}

} // namespace

void TXLSReader::HandleFilePass()
{
    TEasyStream& data = FCursor->Data();
    // Excel 2.x-4.0 obfuscation is not read.
    if (FVersion < 5) throw std::runtime_error(SchemeNotSupported);
    uint16_t type = 0;
    if (FVersion < 8 || (data.ReadWord(type) && type == 0)) {
        StartXorDecryption(data);
    } else if (type == 1) {
        uint16_t majorVersion = 0, minorVersion = 0;
        data.ReadWord(majorVersion);
        data.ReadWord(minorVersion);
        if (minorVersion == 1) StartRC4Decryption(data);
        else if (minorVersion == 2 && majorVersion >= 2 && majorVersion <= 4) StartCryptoApiDecryption(data);
        else throw std::runtime_error(StrongNotSupported);
    } else {
        throw std::runtime_error(SchemeNotSupported);
    }
}

template <typename TryPassword>
void TXLSReader::OpenWithPassword(size_t maxLength, TryPassword tryPassword)
{
    CheckPasswordLength(FPassword, maxLength);
    std::unique_ptr<TStreamCipher> cipher = tryPassword(FPassword);
    if (!cipher) cipher = tryPassword(DefaultPassword);
    if (!cipher) throw EPasswordRefused(!FPassword.empty());
    FStream->StartDecryption(std::move(cipher));
}

void TXLSReader::StartRC4Decryption(TEasyStream& data)
{
    uint8_t salt[16] = {}, verifier[16] = {}, verifierHash[16] = {};
    data.ReadBytes(salt, sizeof salt);
    data.ReadBytes(verifier, sizeof verifier);
    data.ReadBytes(verifierHash, sizeof verifierHash);
    OpenWithPassword(15, [&](const std::u16string& password) -> std::unique_ptr<TStreamCipher> {
        TXLSKey key {};
        if (!Verify(password, salt, verifier, verifierHash, key)) return nullptr;
        return std::make_unique<TRC4Cipher>(key);
    });
}

void TXLSReader::StartCryptoApiDecryption(TEasyStream& data)
{
    const TCryptoApiHeader header = ReadCryptoApiHeader(data);
    OpenWithPassword(CryptoApiMaxPasswordLength, [&](const std::u16string& password) -> std::unique_ptr<TStreamCipher> {
        TCryptoApiKey key;
        if (!VerifyCryptoApi(password, header.Salt, header.Verifier, header.VerifierHash, header.KeyBits, key))
            return nullptr;
        return std::make_unique<TCryptoApiCipher>(key);
    });
}

void TXLSReader::StartXorDecryption(TEasyStream& data)
{
    uint16_t key = 0, verifier = 0;
    if (!data.ReadWord(key) || !data.ReadWord(verifier)) throw std::runtime_error(HeaderDamaged);
    OpenWithPassword(15, [&](const std::u16string& password) -> std::unique_ptr<TStreamCipher> {
        TXorArray array {};
        if (!VerifyXor(password, key, verifier, array)) return nullptr;
        return std::make_unique<TXorCipher>(array);
    });
}
