// The pictures of a workbook: the picture store its drawing group holds
// (each picture once), and where a sheet places one.
#pragma once

#include <cstdint>
#include <string>

enum class TPictureFormat : uint8_t { None, Emf, Wmf, Pict, Jpeg, Png, Dib, Tiff };

// One entry of the workbook's picture store ([MS-ODRAW] BLIP).
struct TPicture {
    TPictureFormat Format = TPictureFormat::None; // None: an entry with no picture in the file
    // The picture's bytes: a PNG or JPEG file, a DIB without its file header,
    // a metafile (deflate-compressed when Compressed).
    std::string Bytes {};
    bool Compressed = false;
};

// The two corners of a picture on a sheet: cell and offset inside it, the
// column offset in 1/1024 of the column's width, the row offset in 1/256 of
// the row's height.
struct TPictureAnchor {
    uint16_t FirstCol = 0, FirstColOffset = 0, FirstRow = 0, FirstRowOffset = 0;
    uint16_t LastCol = 0, LastColOffset = 0, LastRow = 0, LastRowOffset = 0;
};
