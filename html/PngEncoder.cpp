#include "html/PngEncoder.h"

#include <algorithm>

#include "styles/Crc32.h"

namespace {

void PutBig32(std::string& out, uint32_t v)
{
    out += char(v >> 24);
    out += char((v >> 16) & 0xFF);
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

// A chunk: length, type, data, and the standard CRC-32 of type and data.
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBig32(out, uint32_t(data.size()));
    const size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    const uint32_t crc = Crc32Update(0xFFFFFFFF, out.data() + typeAt, 4 + data.size()) ^ 0xFFFFFFFF;
    PutBig32(out, crc);
}

} // namespace

uint32_t Adler32(const std::string& bytes)
{
    uint32_t a = 1, b = 0;
    for (const char c : bytes) {
        a = (a + uint8_t(c)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::string EncodePng(uint32_t width, uint32_t height, const std::string& rgb)
{
    // The filtered rows: a filter byte 0 (none) before each row.
    const size_t stride = size_t(width) * 3;
    std::string raw;
    raw.reserve(size_t(height) * (stride + 1));
    for (uint32_t row = 0; row < height; ++row) {
        raw += '\0';
        raw.append(rgb, size_t(row) * stride, stride);
    }
    // zlib: header (deflate, 32K window, no preset dictionary), stored blocks of
    // at most 65535 bytes, Adler-32 of the raw data.
    std::string zlib = "\x78\x01";
    size_t at = 0;
    do {
        const size_t size = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + size == raw.size();
        zlib += char(last ? 1 : 0);
        zlib += char(size & 0xFF);
        zlib += char(size >> 8);
        zlib += char(~size & 0xFF);
        zlib += char((~size >> 8) & 0xFF);
        zlib.append(raw, at, size);
        at += size;
    } while (at < raw.size());
    PutBig32(zlib, Adler32(raw));

    std::string header;
    PutBig32(header, width);
    PutBig32(header, height);
    header += "\x08\x02"; // 8 bits per sample, RGB
    header += std::string(3, '\0'); // deflate, adaptive filters, no interlace
    std::string png = "\x89PNG\r\n\x1A\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}
