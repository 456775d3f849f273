// Bitmaps of the picture store written as PNG files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "html/DibPicture.h"
#include "html/PngEncoder.h"

namespace {

// Reads four bytes from at as a big-endian unsigned number, the byte order of PNG chunk lengths,
// of IHDR sizes and of the zlib Adler-32 trailer.
uint32_t Big32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

// Chunks lists the chunk types in file order. Rgb holds three bytes per pixel, top row first.
struct TDecoded {
    uint32_t Width = 0, Height = 0;
    std::string Rgb;
    std::vector<std::string> Chunks;
};

// Reads back a PNG of stored deflate blocks (the only kind EncodePng writes).
TDecoded Decode(const std::string& png)
{
    TDecoded d;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    std::string zlib;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence the 12. The
    // CRCs are not checked.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t size = Big32(png, at);
        const std::string type = png.substr(at + 4, 4);
        d.Chunks.push_back(type);
        if (type == "IHDR") {
            d.Width = Big32(png, at + 8);
            d.Height = Big32(png, at + 12);
            // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace all 0: the
            // only layout this decoder follows.
            EXPECT_EQ(png.substr(at + 16, 5), std::string("\x08\x02\x00\x00\x00", 5));
        } else if (type == "IDAT") {
            // IDAT data are joined because one zlib stream may span several IDAT chunks.
            zlib += png.substr(at + 8, size);
        }
        at += 12 + size;
    }
    EXPECT_EQ(zlib.substr(0, 2), "\x78\x01");
    std::string raw;
    size_t at = 2;
    // A stored block is one header byte whose low bit marks the last block, then LEN
    // little-endian, then NLEN, its ones' complement. A 1000-byte block has LEN E8 03 and NLEN 17
    // FC. No other block type is read.
    for (bool last = false; !last && at + 5 <= zlib.size();) {
        last = zlib[at] & 1;
        const size_t size = uint8_t(zlib[at + 1]) | uint8_t(zlib[at + 2]) << 8;
        EXPECT_EQ(size ^ 0xFFFF, size_t(uint8_t(zlib[at + 3]) | uint8_t(zlib[at + 4]) << 8));
        raw += zlib.substr(at + 5, size);
        at += 5 + size;
    }
    // The big-endian Adler-32 of all uncompressed bytes follows the last block.
    EXPECT_EQ(Big32(zlib, at), Adler32(raw));
    // Each row is one filter byte, then three bytes per pixel. At width 300 the stride is 901.
    const size_t stride = size_t(d.Width) * 3 + 1;
    for (size_t row = 0; row < d.Height; ++row) {
        // Filter byte 0 means the row is stored unfiltered.
        EXPECT_EQ(raw[row * stride], '\0');
        d.Rgb += raw.substr(row * stride + 1, stride - 1);
    }
    return d;
}

std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(uint16_t v) { return {char(v), char(v >> 8)}; }

// Lays out the 40-byte BITMAPINFOHEADER: size, width, height, planes 1, bit count, compression,
// image size, two resolutions, colours used, colours important. A negative height marks top-down
// rows.
std::string InfoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0, uint32_t colors = 0)
{
    return Le32(40) + Le32(uint32_t(width)) + Le32(uint32_t(height)) + Le16(1) + Le16(bits) + Le32(compression) +
           Le32(0) + Le32(0) + Le32(0) + Le32(colors) + Le32(0);
}

// Takes colours as 0xRRGGBB and emits red, green, blue bytes, the order Decode returns.
std::string Rgb(std::initializer_list<uint32_t> colors)
{
    std::string out;
    for (uint32_t c : colors)
        out += {char(c >> 16), char((c >> 8) & 0xFF), char(c & 0xFF)};
    return out;
}

struct TDibCase {
    const char* Name;
    std::string Dib;
    uint32_t Width, Height;
    std::string Rgb; // top row first
};

} // namespace

TEST(PngEncoder, ChecksumsAgreeWithTheirStandards)
{
    EXPECT_EQ(Adler32("Wikipedia"), 0x11E60398u);
    const std::string png = EncodePng(1, 1, Rgb({0xFF0000}));
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

TEST(PngEncoder, LargeImagesSpanSeveralStoredBlocks)
{
    std::string rgb;
    // 30000 pseudo-random pixels give 100 × 901 = 90100 raw bytes, more than the 65535 one stored
    // block can hold. The encoder must chain blocks yet still write a single IDAT.
    for (int i = 0; i < 300 * 100; ++i)
        rgb += Rgb({uint32_t(i * 2654435761u) & 0xFFFFFF});
    const TDecoded d = Decode(EncodePng(300, 100, rgb));
    EXPECT_EQ(d.Width, 300u);
    EXPECT_EQ(d.Height, 100u);
    EXPECT_EQ(d.Rgb, rgb);
    EXPECT_EQ(d.Chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

TEST(DibPicture, EachDepthBecomesTheSamePixels)
{
    // Le32 of 0x00RRGGBB lays out blue, green, red, zero, the palette entry form. So palette
    // values read as the same 0xRRGGBB as the expected Rgb lists.
    const std::string palette2 = Le32(0x000000) + Le32(0xFFFFFF);
    const std::string palette4 = Le32(0x0000FF) + Le32(0x00FF00) + Le32(0xFF0000) + Le32(0x123456);
    // Rows are padded to four bytes. In the 1-bit case, the bottom row byte 0x40 gives bits 010
    // and the top row 0xA0 gives 101. At 4 bits the high nibble comes first: 01 20 gives indices
    // 0, 1, 2. At 24 bits the bytes are blue, green, red, so 01 02 03 becomes 0x030201, the bottom
    // row. At 32 bits the fourth byte is dropped. At 5-5-5, 0x7C00 is full red. Compression 3
    // places the three masks after the header.
    const std::vector<TDibCase> cases = {
        // 3x2, bottom row stored first: bottom black-white-black, top white-black-white.
        {"1 bit", InfoHeader(3, 2, 1) + palette2 + std::string("\x40\0\0\0\xA0\0\0\0", 8), 3, 2,
         Rgb({0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0})},
        {"4 bits, 4 colours", InfoHeader(3, 1, 4, 0, 4) + palette4 + std::string("\x01\x20\0\0", 4), 3, 1,
         Rgb({0x0000FF, 0x00FF00, 0xFF0000})},
        {"8 bits, top-down", InfoHeader(2, -2, 8, 0, 4) + palette4 + std::string("\x00\x03\0\0\x02\x01\0\0", 8), 2, 2,
         Rgb({0x0000FF, 0x123456, 0xFF0000, 0x00FF00})},
        {"24 bits, padded rows", InfoHeader(1, 2, 24) + std::string("\x01\x02\x03\0\x0A\x0B\x0C\0", 8), 1, 2,
         Rgb({0x0C0B0A, 0x030201})},
        {"32 bits", InfoHeader(2, 1, 32) + Le32(0x00112233) + Le32(0xFF445566), 2, 1, Rgb({0x112233, 0x445566})},
        {"16 bits, 5-5-5", InfoHeader(2, 1, 16) + Le16(0x7C00) + Le16(0x001F), 2, 1, Rgb({0xFF0000, 0x0000FF})},
        {"16 bits, 5-6-5 masks", InfoHeader(1, 1, 16, 3) + Le32(0xF800) + Le32(0x07E0) + Le32(0x001F) + Le16(0x07E0) + Le16(0),
         1, 1, Rgb({0x00FF00})},
    };
    for (const TDibCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string png = PngFromDib(c.Dib);
        ASSERT_FALSE(png.empty());
        const TDecoded d = Decode(png);
        EXPECT_EQ(d.Width, c.Width);
        EXPECT_EQ(d.Height, c.Height);
        EXPECT_EQ(d.Rgb, c.Rgb);
    }
}

TEST(DibPicture, WhatCannotBeReadGivesNothing)
{
    // Rows of a 4-pixel 24-bit image are 12 bytes, so no padding is needed and the 48 bytes are
    // exactly enough.
    const std::string whole = InfoHeader(4, 4, 24) + std::string(4 * 12, '\x7F');
    ASSERT_FALSE(PngFromDib(whole).empty());
    // Every cut from 0 bytes up to one byte short must give an empty result.
    for (size_t size = 0; size < whole.size(); ++size)
        EXPECT_TRUE(PngFromDib(whole.substr(0, size)).empty()) << size;
    // Compression 1 is not read, so no PNG comes out.
    EXPECT_TRUE(PngFromDib(InfoHeader(4, 4, 8, 1) + std::string(2000, '\0')).empty()); // run-length compressed
    EXPECT_TRUE(PngFromDib(InfoHeader(0x7FFFFFFF, 0x7FFFFFFF, 24) + "x").empty());       // claims more than there is
    EXPECT_TRUE(PngFromDib(InfoHeader(2, 2, 2) + std::string(64, '\0')).empty());         // no such depth
    EXPECT_TRUE(PngFromDib(InfoHeader(0, 2, 24) + std::string(64, '\0')).empty());
}
