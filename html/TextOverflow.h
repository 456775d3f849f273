// Where a cell's text goes beyond its own column on the full page: text
// running into empty neighbours, centre across selection, fill repetition,
// and whether a number's display text fits its column.
//
// Widths are estimated from the font (no font metrics are at hand): a digit
// of Arial is about 0.556 em, other characters are taken at their class's
// average width. Pixels are CSS pixels, 96 per inch, so 1 pt = 4/3 px.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "html/FullCellStyle.h"
#include "platform/Locale.h"
#include "styles/Variant.h"
#include "styles/XLSFont.h"

// The estimated width in pixels of a UTF-8 text in `font` (its widest line).
int EstimateTextWidthPx(const std::string& utf8Text, const TFontRecord& font);
// The width of a one-line text as a spreadsheet draws it on screen: the font
// at a whole number of pixels and each character's advance rounded to whole
// pixels, as hinted screen fonts draw them. A browser draws the same text at
// its exact advances (EstimateTextWidthPx), up to half a pixel a character wider.
int SheetTextWidthPx(const std::string& utf8Text, const TFontRecord& font);
// The estimated width of one digit in `font`, in pixels (at least 1).
double DigitWidthPx(const TFontRecord& font);

// One position of a row of the layout, left to right, visible columns only.
struct TRowPosition {
    bool HasContent = false;     // holds a value (an empty text counts as none)
    TCellValueKind Kind = TCellValueKind::Empty;
    uint8_t HAlign = AlignGeneral; // effective alignment (EffectiveHAlign)
    bool Wraps = false;          // WrapsText
    bool Merged = false;         // part of a merged area
    int WidthPx = 0;             // the column's width
    int TextWidthPx = 0;         // the text's estimated width (EstimateTextWidthPx)
};

// How many neighbours a cell's text runs into on each side.
struct TOverflowSpan {
    int Left = 0;
    int Right = 0;
    bool operator==(const TOverflowSpan&) const = default;
};

// For each position of the row, the neighbours its text runs into: only a
// text that is wider than its column (minus padding), does not wrap, is not
// merged and is aligned left, right or centre (General text is left)
// overflows; left-aligned text runs to the right, right-aligned to the left,
// centred text both ways (half its excess on each side). It runs only over
// empty, unmerged positions and stops at the first filled one, or when it
// has room enough. Numbers, booleans, error values, fill, justify and
// distributed never overflow.
//
// A writer draws an overflowing text in an inner box as wide as its cell
// and the neighbours (shifted left by the left neighbours' widths), with
// `overflow: visible` on the cell, and leaves the neighbours empty.
std::vector<TOverflowSpan> RowOverflow(std::span<const TRowPosition> row);

// For a cell aligned centre across selection at `index`, the number of
// positions to its right that it is centred over: the run of empty,
// unmerged positions that also have that alignment. 0 for any other cell.
int CentreAcrossSpan(std::span<const TRowPosition> row, size_t index);

// Fill alignment: the text repeated as often as whole copies fit the
// column's width minus padding, at least once.
std::string RepeatedFillText(const std::string& utf8Text, const TFontRecord& font, int columnWidthPx);

// The display text of a number as a column of `columnWidthPx` shows it:
// `displayText` when it fits (as a spreadsheet draws it, SheetTextWidthPx,
// between the column's edges); otherwise, under the General format, the
// value with as many significant digits as fit (scientific notation when
// the integer part does not fit), or, under any other format or when even
// that does not fit, "#" marks across the column (at least one).
// General's shorter forms are written with `locale`'s decimal separator.
std::string FitNumberText(double value, const std::string& displayText, bool generalFormat,
                          const TFontRecord& font, int columnWidthPx, const TLocale& locale = UserLocale());
