// The inspection listing: what the reader made of a workbook, one line per
// stored cell, in UTF-8.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "html/PageKind.h"

class TSheetNotes;
class TVariant;
class TXLSFile;

// Formula texts longer than this many bytes are listed with their first
// kDumpFormulaLimit bytes and the mark after them. Excel 97-2003 writes
// formulas of at most 1024 characters; the listing of a file whose formulas
// expand to many kilobytes in every cell stays short enough to read.
constexpr size_t kDumpFormulaLimit = 1024;
constexpr const char* kDumpFormulaCutMark = "[...]";

// For each sheet "# sheet N: NAME", then per stored cell in row-major order
// the tab-separated fields: cell name, value kind, value, display text and
// formula text (cut as kDumpFormulaLimit says). Cells of merged areas that
// hold no value, formula or hyperlink are left out. The display text is the classic page's (the first
// format section) or, for the full page and its fragment, the text as the
// workbook shows it, with a fill written once. DumpSheetNotes follows each
// sheet's cells.
void DumpWorkbook(TXLSFile& file, std::ostream& out, TPageKind page = TPageKind::Classic);
// A line "# comment CELL\tAUTHOR\tTEXT" per comment (author and text
// escaped as DumpEscape does), then, when the sheet has form controls or
// charts, "# objects\tform controls N\tcharts M".
void DumpSheetNotes(const TSheetNotes& notes, std::ostream& out);
// Reads the file with the default switches and lists it; returns 0. Reader
// errors pass on.
int DumpWorkbookFile(const std::string& source, const std::u16string& password, std::ostream& out,
                     TPageKind page = TPageKind::Classic);

// "empty", "number", "date", "string", "boolean" or "error".
std::string DumpValueKind(const TVariant& value);
// Numbers in the shortest round-trip form with ".", dates as
// yyyy-mm-ddThh:mm:ss, strings escaped, booleans TRUE / FALSE, error values
// as the sheet shows them (#DIV/0!, #N/A ...).
std::string DumpValueText(const TVariant& value);
// UTF-8 with tab, CR, LF and backslash written as \t, \r, \n and \\.
std::string DumpEscape(const std::u16string& text);
