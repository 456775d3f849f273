/*
 * Turns a picture's anchor into a pixel box over the table, and its stored bytes into something a
 * page can show or link to. PictureBoxOf measures each corner with EdgeOf over the grid's column
 * widths and row heights. PageImageOf picks the MIME type and extension and converts a DIB to PNG.
 * DataUrl embeds bytes inline, while PictureFolderOf and PictureFileName name the files written
 * beside the page.
 */
#include "html/PagePictures.h"

#include <algorithm>
#include <cstdio>

#include "html/DibPicture.h"

namespace {

// Pixels from the table's edge to a corner `offset` parts of `whole` into
// cell `index`, with `size(i)` the pixels of cell i.
long long EdgeOf(int index, int offset, int whole, int first, const std::function<int(int)>& size)
{
    if (index < first)
        return 0;
    long long edge = 0;
    for (int i = first; i < index; ++i)
        edge += size(i);
    // Offsets beyond the whole cell stop at the cell's far edge; with 64-pixel columns starting at
    // column 0, column 2 at offset 512 of 1024 lies 128 + 32 = 160 pixels in.
    return edge + size(index) * (long long)std::min(offset, whole) / whole;
}

} // namespace

TPictureBox PictureBoxOf(const TPictureAnchor& a, const TPageGrid& grid)
{
    TPictureBox box;
    box.Left = EdgeOf(a.FirstCol, a.FirstColOffset, 1024, grid.FirstCol, grid.ColumnWidth);
    box.Top = EdgeOf(a.FirstRow, a.FirstRowOffset, 256, grid.FirstRow, grid.RowHeight);
    const long long right = EdgeOf(a.LastCol, a.LastColOffset, 1024, grid.FirstCol, grid.ColumnWidth);
    const long long bottom = EdgeOf(a.LastRow, a.LastRowOffset, 256, grid.FirstRow, grid.RowHeight);
    box.Width = std::max(0LL, right - box.Left);
    box.Height = std::max(0LL, bottom - box.Top);
    return box;
}

TPageImage PageImageOf(const TPicture& picture)
{
    TPageImage image;
    switch (picture.Format) {
    case TPictureFormat::Png: image = {picture.Bytes, "image/png", "png", true}; break;
    case TPictureFormat::Jpeg: image = {picture.Bytes, "image/jpeg", "jpg", true}; break;
    case TPictureFormat::Dib: image = {PngFromDib(picture.Bytes), "image/png", "png", true}; break;
    case TPictureFormat::Emf: image = {picture.Bytes, "image/emf", "emf", false}; break;
    case TPictureFormat::Wmf: image = {picture.Bytes, "image/wmf", "wmf", false}; break;
    case TPictureFormat::Pict: image = {picture.Bytes, "image/x-pict", "pct", false}; break;
    case TPictureFormat::Tiff: image = {picture.Bytes, "image/tiff", "tif", false}; break;
    case TPictureFormat::None: break;
    }
    // This holds for every format, so a picture marked Compressed has empty bytes whatever its
    // kind.
    if (picture.Compressed)
        image.Bytes.clear(); // deflate-compressed metafiles are not unpacked
    return image;
}

std::string DataUrl(const std::string& mimeType, const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string url = "data:" + mimeType + ";base64,";
    // Base64: each three bytes give four digits, and a short last group is padded with "=", one
    // for two bytes and two for one byte.
    url.reserve(url.size() + (bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - at);
        uint32_t group = uint32_t(uint8_t(bytes[at])) << 16;
        if (n > 1)
            group |= uint32_t(uint8_t(bytes[at + 1])) << 8;
        if (n > 2)
            group |= uint8_t(bytes[at + 2]);
        url += digits[(group >> 18) & 63];
        url += digits[(group >> 12) & 63];
        url += n > 1 ? digits[(group >> 6) & 63] : '=';
        url += n > 2 ? digits[group & 63] : '=';
    }
    return url;
}

std::string PictureFolderOf(const std::string& pageBaseName)
{
    return pageBaseName + "_files";
}

std::string PictureFileName(int number, const std::string& extension)
{
    char name[32];
    // At least three digits: picture 7 with "png" is "image007.png", and picture 1234 is
    // "image1234.png".
    std::snprintf(name, sizeof name, "image%03d.", number);
    return name + extension;
}
