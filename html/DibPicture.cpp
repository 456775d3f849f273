/*
 * Converts a device-independent bitmap into a PNG. The header gives size, depth and compression;
 * the colour masks or palette come next; then the pixel rows are read into one packed RGB string
 * that EncodePng compresses. Only uncompressed data, or 16- and 32-bit bit fields, at 1, 4, 8, 16,
 * 24 or 32 bits are read. An unknown header, a size or depth out of range, or data too short for
 * its palette or rows gives an empty string.
 */
#include "html/DibPicture.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "html/PngEncoder.h"
#include "platform/LittleEndian.h"

namespace {

struct TColor {
    uint8_t R = 0, G = 0, B = 0;
};

// One channel under a 16- or 32-bit mask, scaled to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    // A zero mask has no set bit, so the shift search below would never end on it.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // Scales the field's range to 0-255: mask 0x03E0 gives shift 5 and max 31, so a field value of
    // 16 becomes 16 * 255 / 31 = 131.
    const uint32_t max = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / max);
}

} // namespace

std::string PngFromDib(const std::string& dib)
{
    if (dib.size() < 12)
        return {};
    const uint32_t headerSize = ReadU32(dib, 0);
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0, colorsUsed = 0;
    size_t paletteEntry = 4;
    // The core header has unsigned 16-bit sizes, so its height is never negative and its rows are
    // always bottom-up; its palette entries are three bytes long.
    if (headerSize == 12) { // BITMAPCOREHEADER
        width = ReadU16(dib, 4);
        height = ReadU16(dib, 6);
        bits = ReadU16(dib, 10);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= dib.size()) {
        width = int32_t(ReadU32(dib, 4));
        height = int32_t(ReadU32(dib, 8));
        bits = ReadU16(dib, 14);
        compression = ReadU32(dib, 16);
        colorsUsed = ReadU32(dib, 32);
    } else {
        return {};
    }
    // A negative height means the rows are stored top-down.
    const bool topDown = height < 0;
    // llabs works on the 64-bit value, so even -2147483648 becomes positive; the 65535 limit then
    // rejects it.
    height = std::llabs(height);
    const bool bitFields = compression == 3 && (bits == 16 || bits == 32);
    if (width <= 0 || height == 0 || width > 65535 || height > 65535 || (compression != 0 && !bitFields))
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};

    size_t at = headerSize;
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F}; // 16 bits: 5-5-5
    if (bits == 32)
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    if (bitFields) {
        // After a 40-byte header the three masks follow it, and the palette or pixels start 12
        // bytes later; headers of 52 bytes or more hold the masks at offset 40, and header sizes
        // in between keep the defaults.
        if (headerSize == 40) { // the masks follow the header
            if (dib.size() < at + 12)
                return {};
            for (int i = 0; i < 3; ++i)
                masks[i] = ReadU32(dib, at + 4 * size_t(i));
            at += 12;
        } else if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i)
                masks[i] = ReadU32(dib, 40 + 4 * size_t(i));
        }
    }
    std::vector<TColor> palette;
    if (bits <= 8) {
        // A colorsUsed of zero, or one above what the depth allows, means the full 1 << bits
        // entries: 256 at 8 bits.
        const size_t count = colorsUsed == 0 || colorsUsed > (1u << bits) ? (1u << bits) : colorsUsed;
        // Compares by division so that count times entry size cannot overflow.
        if (dib.size() < at || (dib.size() - at) / paletteEntry < count)
            return {};
        for (size_t i = 0; i < count; ++i, at += paletteEntry)
            palette.push_back({uint8_t(dib[at + 2]), uint8_t(dib[at + 1]), uint8_t(dib[at])});
    }
    // Each row is padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, so (72 + 31) /
    // 32 * 4 = 12 bytes.
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    // Divides here for the same reason, so stride times height cannot overflow.
    if (dib.size() < at || (dib.size() - at) / stride < size_t(height))
        return {}; // the rows are not all there

    std::string rgb;
    rgb.reserve(size_t(width) * size_t(height) * 3);
    for (int64_t y = 0; y < height; ++y) {
        // Bottom-up images store the last row first, so y = 0 reads the last stored row.
        const size_t row = at + stride * size_t(topDown ? y : height - 1 - y);
        for (int64_t x = 0; x < width; ++x) {
            TColor c;
            if (bits <= 8) {
                const size_t bit = size_t(x) * bits;
                const uint8_t byte = uint8_t(dib[row + bit / 8]);
                // Pixels are packed from the high bits down: at 4 bits, x = 0 takes the upper
                // nibble (shift 4) and x = 1 the lower one (shift 0).
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past the end of the palette leaves the pixel black.
                if (index < palette.size())
                    c = palette[index];
            } else if (bits == 24) {
                const size_t p = row + size_t(x) * 3;
                c = {uint8_t(dib[p + 2]), uint8_t(dib[p + 1]), uint8_t(dib[p])};
            } else {
                // 16- and 32-bit pixels are little-endian words, split into channels by the masks.
                const uint32_t pixel = bits == 16 ? ReadU16(dib, row + size_t(x) * 2) : ReadU32(dib, row + size_t(x) * 4);
                c = {Channel(pixel, masks[0]), Channel(pixel, masks[1]), Channel(pixel, masks[2])};
            }
            rgb += char(c.R);
            rgb += char(c.G);
            rgb += char(c.B);
        }
    }
    return EncodePng(uint32_t(width), uint32_t(height), rgb);
}
