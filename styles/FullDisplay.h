// A cell value as the workbook shows it: every section of its number format
// (positive, negative, zero, text), conditions such as "[>=100]", colours
// such as "[Red]" or "[Color10]", the fill "*x" and the paddings "_x".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Locale.h"
#include "styles/Variant.h"
#include "styles/XLSFont.h"
#include "styles/XLSFormatStr.h"

struct TFullFormat;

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

// A format made ready once for the many values a writer shows under it: the
// format as a spreadsheet shows it and its sections, which FullDisplayText
// otherwise works out (or looks up) for each value. Copies share the sections.
class TFullDisplayFormat {
public:
    TFullDisplayFormat(); // General
    TFullDisplayFormat(const TNumberFormat& format, const TLocale& locale);

private:
    friend void FullDisplayText(const TFullDisplayFormat& format, const TVariant& value, const TLocale& locale,
                                bool date1904, const TPalette& palette, TFullDisplay& display);
    friend bool FullDisplayUtf8(const TFullDisplayFormat& format, const TVariant& value, const TLocale& locale,
                                bool date1904, const TPalette& palette, TFullDisplay& display, std::string& utf8);
    TNumberFormat FShown;
    std::shared_ptr<const TFullFormat> FSections;
};

// The same as FullDisplayText of the format it was made from.
void FullDisplayText(const TFullDisplayFormat& format, const TVariant& value, const TLocale& locale, bool date1904,
                     const TPalette& palette, TFullDisplay& display);
// The same for a writer of UTF-8 text: where the value is a number whose text
// has neither fill nor paddings (whose places count in Text) and is plain
// ASCII, the text is appended to `utf8` instead of Text, without the UTF-16
// step, and the call returns true; otherwise Text is made as usual and
// `utf8` is left as it was.
bool FullDisplayUtf8(const TFullDisplayFormat& format, const TVariant& value, const TLocale& locale, bool date1904,
                     const TPalette& palette, TFullDisplay& display, std::string& utf8);
