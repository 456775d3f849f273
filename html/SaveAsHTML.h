// One worksheet's page written into a file.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "html/FullPageWriter.h"
#include "html/PageKind.h"

class TSheet;

// Writes the sheet's page into the file and returns its size; a sheet without
// stored cells creates no file and returns 0. `utf8`: UTF-8 instead of
// Windows-1252. A page that would grow past `byteLimit` bytes raises
// EPageLimitError, its file partly written.
uint64_t SaveAsHTML(TSheet& sheet, const std::string& fileName, bool utf8 = false,
                    uint64_t byteLimit = std::numeric_limits<uint64_t>::max());

// How a page is written: its kind, and for the full page and the fragment
// (always UTF-8) the names of the workbook's pages for the navigation.
struct TPageOptions {
    TPageKind Kind = TPageKind::Classic;
    bool Utf8 = false; // of the classic page
    uint64_t ByteLimit = std::numeric_limits<uint64_t>::max(); // the page and its picture files
    bool InlineImages = false; // the full page's pictures as data: URLs, not files beside it
    TPageLinks Links;
};
// The same for every kind of page.
uint64_t SaveAsHTML(TSheet& sheet, const std::string& fileName, const TPageOptions& options);

// The range a page of this kind covers; false when the sheet gets no page.
// The classic page covers the stored cells; the full page and the fragment
// also the cells of comments, the first cells of links and the pictures'
// anchors, so that a sheet holding only those gets a page too.
bool PageRange(const TSheet& sheet, TPageKind kind, TRangeRect& range);
