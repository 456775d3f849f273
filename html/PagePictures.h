// The pictures of a sheet on the full page: each picture's box over the
// table, and the picture in a form a browser shows (or, for a metafile, a
// file to link to).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/Pictures.h"

// A box in pixels from the table's top-left corner.
struct TPictureBox {
    long long Left = 0, Top = 0, Width = 0, Height = 0;
};

// The sheet's layout as the page draws it: the pixel width of a column and
// the height of a row, and the first column and row of the table.
struct TPageGrid {
    std::function<int(int col)> ColumnWidth;
    std::function<int(int row)> RowHeight;
    int FirstCol = 0;
    int FirstRow = 0;
};

// The box of an anchor: each corner lies in its cell by the offset (1/1024
// of the column's width, 1/256 of the row's height, each at most a whole
// cell). Corners before the table's first column or row count from there;
// a last corner before the first gives an empty box.
TPictureBox PictureBoxOf(const TPictureAnchor& anchor, const TPageGrid& grid);

// A picture as the page uses it.
struct TPageImage {
    std::string Bytes;     // empty: nothing to show or link
    std::string MimeType;  // "image/png", ...
    std::string Extension; // "png", "jpg", "emf", ...
    bool Shown = false;    // an image the browser draws; else a file to link to
};
// PNG and JPEG as they are, a DIB as PNG, an uncompressed metafile (EMF,
// WMF, PICT) or TIFF as a file to link to; a compressed metafile or a
// bitmap that cannot be read gives no bytes.
TPageImage PageImageOf(const TPicture& picture);

// The bytes as a data: URL.
std::string DataUrl(const std::string& mimeType, const std::string& bytes);

// The folder beside a page that holds its pictures ("book_files" for
// "book.htm"), and the name of picture n (from 1) in it.
std::string PictureFolderOf(const std::string& pageBaseName);
std::string PictureFileName(int number, const std::string& extension);
