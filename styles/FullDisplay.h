// A cell value as the workbook shows it: every section of its number format
// (positive, negative, zero, text), conditions such as "[>=100]", colours
// such as "[Red]" or "[Color10]", the fill "*x" and the paddings "_x".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Locale.h"
#include "styles/Variant.h"
#include "styles/XLSFont.h"

struct TNumberFormat;

// "_x": a space in Text that keeps the width of the character x.
struct TPadding {
    size_t At = 0;     // position of the space in Text
    char16_t Width = u' '; // the character whose width it keeps
};

struct TFullDisplay {
    // The shown text; a padding is a space in it, the fill is not in it.
    std::u16string Text;
    // The colour of a "[Red]".."[Color56]" code of the chosen section.
    bool HasColor = false;
    TColor Color = 0;
    // "*x": x is repeated at FillAt (a position in Text) to fill the column.
    char16_t Fill = 0;
    size_t FillAt = std::u16string::npos;
    std::vector<TPadding> Paddings;

    bool HasFill() const { return Fill != 0; }
    // Text with the fill repeated `fitting` times (at least once when there
    // is a fill): what a column `fitting` fill characters wide shows.
    std::u16string Filled(size_t fitting) const;
};

// The value under `format` (its code and text) as a spreadsheet shows it, in
// the workbook's date system and palette. Numbers, dates and texts follow the
// format's sections; booleans and error values show as they are. The
// built-in date formats 14 and 22 use the locale's short date with a
// four-digit year; a negative value under a date or time format shows "#"
// marks.
TFullDisplay FullDisplayText(const TNumberFormat& format, const TVariant& value, const TLocale& locale,
                             bool date1904, const TPalette& palette);
// The same into `display`, whose storage is used again: for a writer that
// makes many texts one after another.
void FullDisplayText(const TNumberFormat& format, const TVariant& value, const TLocale& locale, bool date1904,
                     const TPalette& palette, TFullDisplay& display);
