// The display text of a cell value under its format.
#include "styles/ValueText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/CodePage.h"
#include "styles/BracketCodes.h"
#include "styles/DateSerial.h"
#include "styles/ErrorValues.h"
#include "styles/FormatCache.h"
#include "styles/FormatClass.h"
#include "styles/FormatParts.h"
#include "styles/XLSFormatStr.h"

namespace {

// A number kind of the display text with the value it carries.
struct TNumber {
    bool Integer = false;
    int64_t IntValue = 0;
    double Value = 0;
};

TNumber NumberOf(const TVariant& v)
{
    TNumber n;
    if (v.IsInteger()) {
        n.Integer = true;
        n.IntValue = v.AsInt64();
        n.Value = static_cast<double>(n.IntValue);
    } else if (v.Type() == varSingle) {
        // the float's own shortest digits, not those of its widening to double
        const float f = static_cast<float>(v.AsDouble());
        n.Value = f;
        char buf[32];
        for (int digits = 6; digits <= 9; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
            if (std::strtof(buf, nullptr) == f) { n.Value = std::strtod(buf, nullptr); break; }
        }
    } else {
        n.Value = v.AsDouble();
    }
    return n;
}

// The format text of a cell as the formatters receive it: cleaned, without a
// "%" at its end, which shows a hundred times the value.
struct TDisplayFormat {
    std::string Format;
    bool Percent = false;
    bool HasPoint = false;
    bool Date = false;    // a date or time format
    bool Elapsed = false; // with "[h]", "[m]" or "[s]"
};

// "@" (the cell's text) without a digit placeholder: a number under it shows
// in the general form.
bool IsTextFormat(const std::string& f)
{
    const std::string unquoted = OutsideQuotes(f);
    return unquoted.find('@') != std::string::npos && unquoted.find_first_of("0#?") == std::string::npos;
}

} // namespace

std::string NegativeDateText(const std::string& format, bool elapsed, double serial, const TLocale& locale,
                             bool date1904)
{
    if (!elapsed) return kNegativeDateText;
    return FormatDateText(format, SerialToDate(serial, date1904), locale, date1904);
}

namespace {

void MakeDisplayFormat(const std::string& formatText, TDisplayFormat& display)
{
    display.Format = CleanFormat(formatText);
    if (IsTextFormat(display.Format)) display.Format.clear();
    display.Percent = !display.Format.empty() && display.Format.back() == '%';
    if (display.Percent) display.Format.pop_back();
    display.HasPoint = display.Format.find('.') != std::string::npos;
    display.Date = ClassifyText(formatText) == "date";
    display.Elapsed = HasElapsedCode(display.Format);
}

void ApplyPercent(TNumber& n)
{
    int64_t product;
    if (n.Integer && !__builtin_mul_overflow(n.IntValue, int64_t{100}, &product)) {
        n.IntValue = product;
        n.Value = static_cast<double>(product);
    } else {
        n.Integer = false;
        n.Value *= 100;
    }
}

std::string FormattedNumberText(const std::string& formatText, const TVariant& value, const TLocale& locale,
                                bool date1904)
{
    TDisplayFormat scratch;
    const TDisplayFormat& f = TFormatCache<TDisplayFormat>::Get(formatText, scratch, MakeDisplayFormat);
    TNumber n = NumberOf(value);
    if (f.Date && !value.IsDate() && n.Value < 0) return NegativeDateText(f.Format, f.Elapsed, n.Value, locale, date1904);
    if (f.Percent) ApplyPercent(n);
    std::string text;
    if (n.Integer) text = f.HasPoint ? FormatNumberText(f.Format, n.Value, locale) : std::to_string(n.IntValue);
    else if (value.IsDate() && !f.Percent) return FormatDateText(f.Format, n.Value, locale, date1904);
    else text = FormatNumberText(f.Format, n.Value, locale);
    if (f.Percent) text += '%';
    return text;
}

} // namespace

// A format the formatter refuses costs its cells their look, not the page:
// they show the value in the general form.
std::string NumberText(const std::string& formatText, const TVariant& value, const TLocale& locale, bool date1904)
{
    try {
        return FormattedNumberText(formatText, value, locale, date1904);
    } catch (const EConvertError&) {
        return FormatNumberText(std::string(), NumberOf(value).Value, locale);
    }
}

std::u16string DisplayTextOf(const TVariant& value, const std::string& formatText, const TLocale& locale, bool date1904)
{
    if (value.IsNumeric()) return AnsiToWide(NumberText(formatText, value, locale, date1904));
    if (value.IsBoolean()) return value.AsBoolean() ? u"TRUE" : u"FALSE";
    if (value.IsWide()) return value.AsWide();
    if (value.IsString()) return AnsiToWide(value.AsString());
    if (value.IsError()) return AnsiToWide(ErrorValueText(static_cast<int>(value.AsInt64())));
    return u"";
}
