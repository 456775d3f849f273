/*
 * Holds the workbook's list of number formats, seeded with the built-ins in table order; Set
 * replaces the record with a listed code in place or appends a new one, and counts each
 * replacement. A UTF-16 format text is split into an 8-bit form in which control bytes stand for
 * the characters the code page lacks, and AppendWithForeign puts those characters back into what
 * the formatters wrote.
 */
#include "styles/XLSFormatStr.h"

#include "platform/CodePage.h"
#include "styles/XLSError.h"

namespace {

// Foreign characters use the bytes 0x10..0x1F, one for each of at most kMostForeign distinct
// characters.
const char kFirstForeign = 0x10;
const size_t kMostForeign = 16;

// Positions follow this array's order, not the codes: code 4 sits at position 26, so lookups by
// code go through PositionOf.
const TNumberFormat kBuiltIns[36] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {5, "($#,##0_);($#,##0)"},
    {6, "($#,##0_);[Red]($#,##0)"},
    {7, "($#,##0.00_);($#,##0.00)"},
    {8, "($#,##0.00_);[Red]($#,##0.00)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "mm/dd/yy"},
    {15, "dd-mmm-yy"},
    {16, "dd-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "mm/dd/yy h:mm"},
    {42, "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)"},
    {41, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {44, "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"?\?_);_(@_)"},
    {43, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)"},
    {4, "#,##0.00"},
    {37, "(#,##0_);(#,##0)"},
    {38, "(#,##0_);[Red](#,##0)"},
    {39, "(#,##0.00_);(#,##0.00)"},
    {40, "(#,##0.00_);[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

} // namespace

TFormatStrings::TFormatStrings() : FFormats(std::begin(kBuiltIns), std::end(kBuiltIns)) {}

TNumberFormat TFormatStrings::Get(int pos) const
{
    return At(pos);
}

const TNumberFormat& TFormatStrings::At(int pos) const
{
    if (pos < 0 || pos >= Count())
        RaiseListIndexError(pos);
    return FFormats[static_cast<size_t>(pos)];
}

int TFormatStrings::PositionOf(uint16_t code) const
{
    // Set replaces a listed code rather than adding it again, so each code appears at most once
    // and the first match is the only one.
    for (size_t i = 0; i < FFormats.size(); ++i)
        if (FFormats[i].Code == code)
            return static_cast<int>(i);
    return -1;
}

int TFormatStrings::SetFormat(const std::string& text, uint16_t code)
{
    return Set(TNumberFormat{code, text, {}});
}

int TFormatStrings::SetFormat(const std::u16string& text, uint16_t code)
{
    TNumberFormat format{code, {}, {}};
    SplitForeign(text, format.Format, format.Foreign);
    return Set(std::move(format));
}

int TFormatStrings::Set(TNumberFormat format)
{
    const int pos = PositionOf(format.Code);
    if (pos >= 0) {
        FFormats[static_cast<size_t>(pos)] = std::move(format);
        // Only a replacement changes the text at an existing position; an append leaves every
        // earlier position as it was, so it does not count.
        ++FReplacements;
        return pos;
    }
    FFormats.push_back(std::move(format));
    return Count() - 1;
}

std::u16string TNumberFormat::Text() const { return WithForeign(Format, Foreign); }

void SplitForeign(const std::u16string& text, std::string& format, std::u16string& foreign)
{
    format.clear();
    foreign.clear();
    for (const char16_t c : text) {
        const std::u16string one(1, c);
        // a control character of the file would read as a foreign one: it is one too
        const bool ansi = c >= 0x20 && AnsiToWide(WideToAnsi(one)) == one;
        if (ansi) {
            format += WideToAnsi(one);
            continue;
        }
        // A repeated foreign character reuses its byte: for two such characters X and Y, "XYX"
        // becomes bytes 0x10, 0x11, 0x10 with Foreign "XY".
        size_t k = foreign.find(c);
        if (k == std::u16string::npos && foreign.size() < kMostForeign) {
            k = foreign.size();
            foreign += c;
        }
        format += k == std::u16string::npos ? '?' : static_cast<char>(kFirstForeign + k);
    }
}

std::u16string WithForeign(const std::string& formatted, const std::u16string& foreign)
{
    std::u16string text;
    AppendWithForeign(text, formatted, foreign);
    return text;
}

void AppendWithForeign(std::u16string& out, std::string_view formatted, const std::u16string& foreign)
{
    // Only this call's output is remapped; earlier content of `out` keeps any bytes in 0x10..0x1F.
    const size_t start = out.size();
    AppendAnsiAsWide(out, formatted);
    if (foreign.empty()) return;
    for (size_t i = start; i < out.size(); ++i)
        if (const char16_t c = out[i]; c >= kFirstForeign && static_cast<size_t>(c - kFirstForeign) < foreign.size())
            out[i] = foreign[c - kFirstForeign];
}
