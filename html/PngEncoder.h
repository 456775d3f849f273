// A PNG file of 8-bit RGB pixels, its image data in stored (uncompressed)
// deflate blocks: no compression, but a file every viewer reads.
#pragma once

#include <cstdint>
#include <string>

// `rgb` holds height rows of width pixels, 3 bytes each, top row first.
std::string EncodePng(uint32_t width, uint32_t height, const std::string& rgb);

// The Adler-32 checksum of a zlib stream.
uint32_t Adler32(const std::string& bytes);
