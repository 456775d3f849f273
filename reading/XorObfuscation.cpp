/*
 * Derives the method-1 XOR key, verifier and 16-byte array from a password, and undoes the byte
 * transform over record bodies. VerifyXor is the entry point for a password: it narrows the UTF-16
 * password with XorPasswordBytes and requires the key from XorKeyMethod1 and the verifier from
 * XorVerifierMethod1 to equal the stored ones. Only then does it build the array with
 * XorArrayMethod1. XorDecryptBody then applies that array to each body, stepping one array slot
 * per byte. The tables are constant data of the method, so no state passes between calls.
 */
#include "reading/XorObfuscation.h"

namespace {

const uint16_t InitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                  0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};

const uint16_t XorMatrix[105] = {
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF,
    0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40,
    0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A,
    0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0,
    0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10,
    0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC,
    0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4};

const uint8_t PadArray[15] = {0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80, 0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};

// XORs the two bytes, then rotates the result right by one bit: a ^ b == 0x03 gives 0x81.
uint8_t XorRor(uint8_t a, uint8_t b)
{
    uint8_t x = a ^ b;
    return uint8_t(x >> 1 | x << 7);
}

} // namespace

std::string XorPasswordBytes(const std::u16string& password)
{
    std::string bytes;
    // Code unit 0x0041 gives 0x41, and 0x4E00, whose low byte is zero, gives 0x4E. A unit with a
    // non-zero low byte loses its high byte.
    for (char16_t c : password) bytes += char(uint8_t(c) != 0 ? uint8_t(c) : uint8_t(c >> 8));
    return bytes;
}

uint16_t XorKeyMethod1(const std::string& password)
{
    if (password.empty() || password.size() > 15) return 0; // no key for these
    // The key starts from the InitialCode entry for the length. It then takes one XorMatrix entry
    // for each set bit, starting at entry 0x68, the last of the 105, and stepping down one entry
    // per bit.
    uint16_t key = InitialCode[password.size() - 1];
    int element = 0x68;
    for (size_t i = password.size(); i-- > 0;) {
        uint8_t c = uint8_t(password[i]);
        // Only the low 7 bits of a byte are tested, because bit 0x40 is checked before each left
        // shift. A 15-byte password therefore walks all 105 entries.
        for (int bit = 0; bit < 7; ++bit) {
            if (c & 0x40) key ^= XorMatrix[element];
            c = uint8_t(c << 1);
            --element;
        }
    }
    return key;
}

uint16_t XorVerifierMethod1(const std::string& password)
{
    // The bytes from the last to the first, then the length.
    uint16_t verifier = 0;
    // Each step rotates the 15-bit verifier left by one, so bit 14 wraps to bit 0, and then XORs
    // in the byte.
    auto step = [&verifier](uint8_t byte) {
        uint16_t high = (verifier & 0x4000) ? 1 : 0;
        verifier = uint16_t((high | ((verifier << 1) & 0x7FFF)) ^ byte);
    };
    for (size_t i = password.size(); i-- > 0;) step(uint8_t(password[i]));
    step(uint8_t(password.size()));
    return verifier ^ 0xCE4B;
}

TXorArray XorArrayMethod1(const std::string& password)
{
    if (password.empty() || password.size() > 15) return {};
    const uint16_t key = XorKeyMethod1(password);
    const uint8_t high = uint8_t(key >> 8), low = uint8_t(key);
    const auto bytes = reinterpret_cast<const uint8_t*>(password.data());
    TXorArray array {};
    size_t index = password.size();
    // An odd length n puts pad byte 0 under the high key byte in slot n, and the last password
    // byte under the low key byte in slot n-1. For n = 3 this fills slots 3 and 2, and the loop
    // below fills slots 1 and 0.
    if (index % 2 == 1) {
        array[index] = XorRor(PadArray[0], high);
        --index;
        array[index] = XorRor(bytes[password.size() - 1], low);
    }
    // `index` is even here: the pairs below it, from the last one down.
    for (; index >= 2; index -= 2) {
        array[index - 1] = XorRor(bytes[index - 1], high);
        array[index - 2] = XorRor(bytes[index - 2], low);
    }
    // The rest from the end backwards with the pad bytes; for an even length
    // the last pair takes pad byte 0 and leaves padIndex at -1.
    index = 15;
    // For n = 3, padIndex runs 12, 10, ..., 2, which writes pad bytes 12 down to 1 into slots 15
    // down to 4.
    int padIndex = 15 - int(password.size());
    while (padIndex > 0) {
        array[index] = XorRor(PadArray[padIndex], high);
        --index;
        --padIndex;
        array[index] = XorRor(PadArray[padIndex], low);
        --index;
        --padIndex;
    }
    return array;
}

bool VerifyXor(const std::u16string& password, uint16_t key, uint16_t verifier, TXorArray& array)
{
    if (password.empty()) return false; // the method has no key for an empty password
    const std::string bytes = XorPasswordBytes(password);
    // The array is written only when both the key and the verifier match, so a false result leaves
    // the caller's array unchanged.
    if (XorKeyMethod1(bytes) != key || XorVerifierMethod1(bytes) != verifier) return false;
    array = XorArrayMethod1(bytes);
    return true;
}

void XorDecryptBody(uint8_t* body, size_t size, uint64_t position, const TXorArray& array)
{
    // After each byte the slot advances by one and wraps at 16.
    uint8_t index = XorIndex(position, size);
    for (size_t i = 0; i < size; ++i, index = uint8_t((index + 1) % 16)) {
        const uint8_t value = body[i] ^ array[index];
        // Rotating right by 5 undoes the left rotation by 5 that XorEncryptByte applies before its
        // XOR.
        body[i] = uint8_t(value >> 5 | value << 3);
    }
}
