// The block walk shared by MD5 (RFC 1321) and SHA-1 (FIPS 180-4): the data
// in 64-byte blocks, then the padding: 0x80, zeros, and the bit length as a
// 64-bit number, little-endian for MD5 and big-endian for SHA-1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// `transform(block)` is called for each 64-byte block.
template <typename Transform>
void HashBlocks(const void* data, size_t size, bool bigEndianLength, Transform transform)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t whole = size / 64 * 64;
    for (size_t i = 0; i < whole; i += 64) transform(bytes + i);

    uint8_t tail[128] = {};
    size_t rest = size - whole;
    if (rest) std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    size_t tailSize = rest < 56 ? 64 : 128;
    uint64_t bits = uint64_t(size) * 8;
    for (size_t i = 0; i < 8; ++i) tail[bigEndianLength ? tailSize - 1 - i : tailSize - 8 + i] = uint8_t(bits >> (8 * i));
    for (size_t i = 0; i < tailSize; i += 64) transform(tail + i);
}
