// The display text of a cell value under its number format: the number and
// date formatters and what a page shows for a value. Formatted texts are 8-bit
// Windows-1252 strings; display texts are UTF-16.
#pragma once

#include <stdexcept>
#include <string>

#include "styles/Variant.h"
#include "platform/Locale.h"

// A format the number formatter refuses ("Format string too long").
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `x` under the one-section number format `f`; the empty format gives the
// general form (at most 15 significant digits), which formula text uses for
// number constants. Throws EConvertError for a format over 224 characters.
std::string FormatNumberText(const std::string& f, double x, const TLocale& locale);
std::string FormatNumberText(const std::string& f, double x); // the user locale

// The date value `d` (days since 1899-12-30, time of day as fraction) under the
// date format `f`; the empty format behaves as "c". `date1904` tells the
// workbook's date system, which the elapsed-time tokens "[h]", "[m]", "[s]"
// need to count from the serial the file stored.
std::string FormatDateText(const std::string& f, double d, const TLocale& locale, bool date1904 = false);
std::string FormatDateText(const std::string& f, double d); // the user locale, 1900 system

// A negative number under a date or time format is no date: a spreadsheet
// shows "#" marks for it, except under an elapsed time ("[h]:mm" shows
// "-28:48" for -1.2), which keeps its sign. `serial` is the number the file
// stores.
inline const char* const kNegativeDateText = "########";
std::string NegativeDateText(const std::string& format, bool elapsed, double serial, const TLocale& locale,
                             bool date1904);

// The text a page shows for a value under the (uncleaned) format text of its cell.
std::u16string DisplayTextOf(const TVariant& value, const std::string& formatText, const TLocale& locale,
                             bool date1904 = false);
// The same for a number (IsNumeric), as the 8-bit text the formatters write.
std::string NumberText(const std::string& formatText, const TVariant& value, const TLocale& locale, bool date1904);
