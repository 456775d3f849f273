// A device-independent bitmap of a workbook's picture store as a PNG file.
#pragma once

#include <string>

// `dib`: a BITMAPINFOHEADER (or the older 12-byte header), its colour table
// and the pixel rows, as the store keeps it (no file header). Uncompressed
// bitmaps of 1, 4, 8, 16, 24 and 32 bits per pixel convert; anything else,
// or rows the bytes do not hold, gives an empty result.
std::string PngFromDib(const std::string& dib);
