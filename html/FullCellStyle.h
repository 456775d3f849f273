// The look of a cell on the full page: the CSS declarations of one XF record
// with its font, as a spreadsheet draws the cell. The classic page keeps its
// own declarations (html/CellStyle.h).
//
// Every function here depends only on its arguments, so a writer may make a
// style once per (XF index, value kind) and share it between cells.
#pragma once

#include <cstdint>
#include <string>

#include "styles/Variant.h"
#include "styles/XFExactColors.h"
#include "styles/XLSFont.h"
#include "styles/XLSFormatXF.h"

// What a cell holds, as far as its look depends on it. Dates are numbers.
enum class TCellValueKind : uint8_t { Empty, Text, Number, Boolean, Error };
TCellValueKind ValueKindOf(const TVariant& value);

// Horizontal alignments (TXFRecord::HAlign).
enum THorizontalAlign : uint8_t {
    AlignGeneral = 0, AlignLeft = 1, AlignCentre = 2, AlignRight = 3, AlignFill = 4,
    AlignJustify = 5, AlignCentreAcross = 6, AlignDistributed = 7,
};

// The alignment a cell is drawn with: General becomes right for numbers,
// left for text and empty cells, centre for booleans and error values;
// every other alignment stays (codes above 7 read as General).
uint8_t EffectiveHAlign(uint8_t hAlign, TCellValueKind kind);

// Everything one cell's look needs. `exact` may be null (no XFEXT colours).
struct TFullCellFormat {
    const TXFRecord& XF;
    const TFontRecord& Font;
    const TPalette& Palette;
    const TXFExactColors* Exact = nullptr;
};

// The inner padding of a cell on each side of its text, and the extra
// padding of one indent level (about three characters of a 10 pt font), in
// CSS pixels.
constexpr int CellPaddingPx = 2;
constexpr int IndentLevelPx = 9;

// The CSS declarations of a cell (no selector, no braces), each
// "property: value;" and separated by single spaces: font, colour,
// effective horizontal alignment for `kind`, vertical alignment, indent (as
// padding on the side the alignment points to), wrapping, clipping, fill
// and the four borders. `textHasLineBreak` makes the cell wrap.
//
// What a table cell cannot take, or CSS cannot say alone, is left to the
// writer:
// - FullTextBoxStyle: rotation, vertical stacked letters and the cell
//   font's super-/subscript go on an inner box around the text;
// - fill alignment (RepeatsText): the writer repeats the text across the
//   cell (RepeatedFillText in html/TextOverflow.h); the declarations align
//   it left and clip it;
// - centre across selection: the declarations centre the text; the writer
//   centres it over CentreAcrossSpan's cells (html/TextOverflow.h);
// - overflow into empty neighbours (RowOverflow in html/TextOverflow.h):
//   the declarations keep unwrapped text on one line and clip every cell
//   (overflow: hidden); the writer gives an overflowing cell
//   "overflow: visible" in a rule that comes later.
std::string FullCellStyle(const TFullCellFormat& format, TCellValueKind kind, bool textHasLineBreak = false);

// The declarations of an inline box around the cell's text, for what the
// cell itself cannot take: rotation (1-90 counter-clockwise, 91-180
// clockwise by angle - 90, 255 letters stacked upright) and the cell
// font's super-/subscript. Empty when the text needs no box.
std::string FullTextBoxStyle(const TFullCellFormat& format);

// The font part alone (family, size, colour, weight, style, decorations,
// super-/subscript), for the formatting runs of rich text in a span. `exactText` overrides the font's palette colour when not null.
std::string FullFontStyle(const TFontRecord& font, const TPalette& palette, const TColor* exactText = nullptr);

// One border side (BorderLeft ... BorderBottom) as a CSS border value, for
// example "2px dashed #000000"; empty when the side has no line. A merged
// area's writer takes each side of its frame from the cells on that edge.
std::string FullBorderValue(const TFullCellFormat& format, int side);

// The colour the fill shows as "#RRGGBB", patterns blended at their
// density; empty when the cell has no fill (the page's background shows).
std::string FullFillColor(const TFullCellFormat& format);

// The share of the pattern colour in each of the 19 fill patterns (0 none,
// 1 solid, 2..18 as [MS-XLS] numbers them), in percent.
int FillPatternDensity(uint8_t pattern);

// True when the text wraps inside its column: "wrap text", justify and
// distributed alignments (horizontal or vertical) wrap, and so does a text
// with a line break. Text that wraps never overflows.
bool WrapsText(const TXFRecord& xf, bool textHasLineBreak = false);

// True for fill alignment (the text repeats across the cell).
inline bool RepeatsText(const TXFRecord& xf) { return xf.HAlign == AlignFill; }

// A CSS string literal ("...", with \" \\ and control characters escaped as
// CSS escapes) of a font name from the file, given as UTF-8.
std::string CSSFontNameLiteral(const std::string& utf8Name);
