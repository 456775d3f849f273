// The full display text of a cell value: the section a value takes, its
// colour, and the section's text through the number and date formatters,
// which write the places of fill and paddings as marks that are taken out
// afterwards.
#include "styles/FullDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/CodePage.h"
#include "styles/BracketCodes.h"
#include "styles/DateSerial.h"
#include "styles/FormatCache.h"
#include "styles/FormatParts.h"
#include "styles/FormatClass.h"
#include "styles/ValueText.h"
#include "styles/XLSFormatStr.h"

namespace {

// Marks in a section made ready for the formatters, which copy them as text.
const char kFillMark = '\x01';
const char kPaddingMark = '\x02';
const char kGeneralMark = '\x03';
const char kTextMark = '\x04';

bool IsMark(char c) { return c >= kFillMark && c <= kTextMark; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(const std::string& s, size_t at, const char* word)
{
    for (size_t k = 0; word[k]; ++k)
        if (at + k >= s.size() || Lower(s[at + k]) != word[k]) return false;
    return true;
}

enum class TOperator { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

struct TCondition {
    TOperator Op = TOperator::None;
    double Bound = 0;

    bool Explicit() const { return Op != TOperator::None; }
    bool Holds(double x) const
    {
        switch (Op) {
        case TOperator::None: return true;
        case TOperator::Less: return x < Bound;
        case TOperator::LessEqual: return x <= Bound;
        case TOperator::Greater: return x > Bound;
        case TOperator::GreaterEqual: return x >= Bound;
        case TOperator::Equal: return x == Bound;
        case TOperator::NotEqual: return x != Bound;
        }
        return false;
    }
};

// "<", "<=", ">", ">=", "=", "<>" and a number; false for every other code.
bool ParseCondition(const std::string& code, TCondition& condition)
{
    struct TOp { const char* Text; TOperator Op; };
    static const TOp ops[] = {{"<=", TOperator::LessEqual}, {">=", TOperator::GreaterEqual}, {"<>", TOperator::NotEqual},
                              {"<", TOperator::Less}, {">", TOperator::Greater}, {"=", TOperator::Equal}};
    for (const TOp& op : ops) {
        const size_t length = std::char_traits<char>::length(op.Text);
        if (code.compare(0, length, op.Text) != 0) continue;
        const std::string number = code.substr(length);
        char* end = nullptr;
        const double bound = std::strtod(number.c_str(), &end);
        if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(bound)) return false;
        condition = {op.Op, bound};
        return true;
    }
    return false;
}

// "[Black]".."[Cyan]" are the palette's first eight entries, "[ColorN]" entry N.
int ColorIndexOf(const std::string& code)
{
    static const char* const names[] = {"black", "white", "red", "green", "blue", "yellow", "magenta", "cyan"};
    std::string lower;
    for (char c : code) lower += Lower(c);
    for (int i = 0; i < 8; ++i)
        if (lower == names[i]) return i + 1;
    if (lower.size() > 5 && lower.size() <= 7 && lower.compare(0, 5, "color") == 0 &&
        lower.find_first_not_of("0123456789", 5) == std::string::npos) {
        const int n = std::atoi(lower.c_str() + 5);
        if (n >= 1 && n <= 56) return n;
    }
    return 0;
}

// One section of a format, made ready for the formatters.
struct TSection {
    std::string Body; // bracket codes resolved, escapes quoted, marks for fill, paddings, "General" and "@"
    std::string NumberBody; // what the number formatter takes (made by NumberBody)
    TCondition Condition;
    int ColorIndex = 0;
    char Fill = 0;
    std::string PaddingWidths; // the character of each padding mark in order
    bool Date = false;
    bool Elapsed = false;
    bool General = false;
    bool Fraction = false;
    bool Text = false;   // with "@"
    bool Digits = false; // with digit places
    int Percents = 0;
};

// The section's text from `from` to its ";" (outside quotes and escapes)
// into `section`; returns the position of that ";" or the end.
size_t ReadSection(const std::string& f, size_t from, TSection& section)
{
    std::string body;
    size_t i = from;
    while (i < f.size() && f[i] != ';') {
        const char c = f[i];
        if (IsQuote(c)) {
            const size_t start = i;
            std::string text;
            i = CopyQuoted(f, i, text);
            for (size_t k = start; k < i; ++k)
                if (!IsMark(f[k])) body += f[k];
            continue;
        }
        if (IsMark(c)) { ++i; continue; }
        if ((c == '\\' || c == '_' || c == '*') && i + 1 >= f.size()) { ++i; continue; }
        if (c == '\\') { AppendQuoted(body, f[i + 1]); i += 2; continue; }
        if (c == '_') { body += kPaddingMark; section.PaddingWidths += f[i + 1]; i += 2; continue; }
        if (c == '*') {
            if (!section.Fill) { body += kFillMark; section.Fill = f[i + 1]; }
            i += 2;
            continue;
        }
        if (c == '[') {
            const size_t close = f.find(']', i + 1);
            if (close != std::string::npos) {
                const std::string code = f.substr(i + 1, close - i - 1);
                if (const int color = ColorIndexOf(code)) section.ColorIndex = color;
                else if (!ParseCondition(code, section.Condition)) body.append(f, i, close + 1 - i);
                i = close + 1;
                continue;
            }
        }
        if (StartsWithNoCase(f, i, "general")) { body += kGeneralMark; section.General = true; i += 7; continue; }
        body += c == '@' ? kTextMark : c;
        ++i;
    }
    section.Body = ResolveBracketCodes(body);
    const std::string codes = FormatCodes(section.Body);
    section.Date = ClassifyText(section.Body) == "date";
    section.Elapsed = HasElapsedCode(section.Body);
    section.Fraction = codes.find('/') != std::string::npos && !section.Date;
    section.Percents = static_cast<int>(std::count(codes.begin(), codes.end(), '%'));
    section.Text = codes.find(kTextMark) != std::string::npos;
    section.Digits = codes.find_first_of("0#?") != std::string::npos;
    return i;
}

// "?" is a digit place that shows a space when there is no digit: outside a
// fraction the formatter takes it as "#".
std::string NumberBody(const TSection& s)
{
    if (s.Fraction) return s.Body;
    std::string body;
    for (size_t i = 0; i < s.Body.size();) {
        if (IsQuote(s.Body[i])) {
            const size_t start = i;
            std::string skipped;
            i = CopyQuoted(s.Body, i, skipped);
            body.append(s.Body, start, i - start);
            continue;
        }
        body += s.Body[i] == '?' ? '#' : s.Body[i];
        ++i;
    }
    return body;
}

} // namespace

// A format text split into its sections, kept per text.
struct TFullFormat {
    std::vector<TSection> Sections;
};

namespace {

void MakeFullFormat(const std::string& text, TFullFormat& format)
{
    // Up to four sections; an empty format is "General".
    for (size_t i = 0;;) {
        TSection section;
        const size_t end = ReadSection(text.empty() ? std::string("General") : text, i, section);
        section.NumberBody = NumberBody(section);
        format.Sections.push_back(std::move(section));
        if (end >= text.size() || format.Sections.size() == 4) break;
        i = end + 1;
    }
}

// Which section a number takes, and whether it shows without its sign.
struct TChoice {
    const TSection* Section = nullptr; // null: the general form
    bool Absolute = false;
};

TChoice ChooseSection(const std::vector<TSection>& sections, double x)
{
    const size_t numeric = std::min<size_t>(sections.size(), 3);
    const bool conditions = sections[0].Condition.Explicit() || (numeric > 1 && sections[1].Condition.Explicit());
    if (!conditions) {
        // positive (and zero with fewer than three sections); negative; zero
        if (numeric == 1 || (x > 0) || (x == 0 && numeric == 2)) return {&sections[0], false};
        if (x < 0) return {&sections[1], true};
        return {&sections[2], false};
    }
    if (sections[0].Condition.Holds(x)) {
        const TCondition& c = sections[0].Condition;
        const bool signless = (c.Op == TOperator::Less || c.Op == TOperator::LessEqual) && c.Bound == 0;
        return {&sections[0], signless};
    }
    if (numeric == 1) return {nullptr, false};
    if (sections[1].Condition.Holds(x) && (numeric == 2 || sections[1].Condition.Explicit() || x < 0))
        return {&sections[1], true};
    if (numeric == 3) return {&sections[2], true};
    if (!sections[1].Condition.Explicit()) return {&sections[1], true};
    return {nullptr, true};
}

// The number the file stores: a date value back to its serial.
double SerialOf(const TVariant& value, bool date1904)
{
    const double x = value.IsInteger() ? static_cast<double>(value.AsInt64()) : value.AsDouble();
    return value.IsDate() ? DateToSerial(x, date1904) : x;
}

// The section's literal text (without any digits), as the formatters write it.
std::string LiteralText(const std::string& body)
{
    std::string out = UnquotedText(body);
    out.erase(std::remove(out.begin(), out.end(), kGeneralMark), out.end());
    return out;
}

std::string GeneralText(const TSection& s, double x, const TLocale& locale)
{
    const size_t mark = s.Body.find(kGeneralMark);
    const std::string number = GeneralNumberText(std::fabs(x), locale);
    const std::string sign = x < 0 && number != "0" ? "-" : "";
    return sign + LiteralText(s.Body.substr(0, mark)) + number + LiteralText(s.Body.substr(mark + 1));
}

// The 8-bit text of a number under its section.
std::string SectionText(const TSection& s, double x, const TLocale& locale, bool date1904)
{
    if (s.Date) {
        if (x < 0) return NegativeDateText(s.Body, s.Elapsed, x, locale, date1904);
        return FormatDateText(s.Body, SerialToDate(x, date1904), locale, date1904);
    }
    if (s.General) return GeneralText(s, x, locale);
    if (s.Body.empty()) return "";
    if (s.Text && !s.Digits) return GeneralNumberText(x, locale); // a text section shows a number in the general form
    for (int p = 0; p < s.Percents && std::isfinite(x); ++p) x *= 100;
    try {
        return FormatNumberText(s.NumberBody, x, locale);
    } catch (const EConvertError&) {
        return GeneralNumberText(x, locale);
    }
}

// The formatters' text with its marks taken out into the display's fill and
// paddings; `text` stands at each text mark, `foreign` holds the characters
// of the format that 8-bit text cannot.
void TakeMarks(const std::string& written, const TSection* s, const std::u16string& text,
               const std::u16string& foreign, TFullDisplay& display)
{
    if (std::none_of(written.begin(), written.end(), IsMark)) {
        AppendWithForeign(display.Text, written, foreign);
        return;
    }
    auto wide = [&](char c) { return WithForeign(std::string(1, c), foreign)[0]; };
    size_t padding = 0;
    size_t from = 0;
    for (size_t i = 0; i <= written.size(); ++i) {
        if (i < written.size() && !IsMark(written[i])) continue;
        AppendWithForeign(display.Text, std::string_view(written).substr(from, i - from), foreign);
        from = i + 1;
        if (i == written.size()) break;
        switch (written[i]) {
        case kFillMark:
            if (s && s->Fill && !display.HasFill()) {
                display.Fill = wide(s->Fill);
                display.FillAt = display.Text.size();
            }
            break;
        case kPaddingMark: {
            const char width = s && padding < s->PaddingWidths.size() ? s->PaddingWidths[padding] : ' ';
            ++padding;
            display.Paddings.push_back({display.Text.size(), wide(width)});
            display.Text += u' ';
            break;
        }
        case kTextMark: display.Text += text; break;
        default: break;
        }
    }
}

void SetColor(const TSection* s, const TPalette& palette, TFullDisplay& display)
{
    if (!s || !s->ColorIndex) return;
    display.HasColor = true;
    display.Color = palette.Color(static_cast<uint8_t>(s->ColorIndex));
}

// The locale's short date with a four-digit year, for the built-in formats 14 and 22.
std::string LocaleDate(const TLocale& locale)
{
    std::string pattern = locale.ShortDatePattern;
    const size_t year = pattern.find("yy");
    if (year != std::string::npos && pattern.compare(year, 4, "yyyy") != 0) pattern.insert(year, "yy");
    return pattern;
}

// Built-in formats whose text in the workbook's list is not what a
// spreadsheet shows for them ([MS-XLS] 2.4.126), while the file leaves them
// as they are.
struct TBuiltInText {
    uint16_t Code;
    const char* Shown;
};

constexpr TBuiltInText kShownBuiltIns[] = {
    {5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"}, {6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
    {7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"}, {8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {15, "d-mmm-yy"}, {16, "d-mmm"},
    {37, "#,##0_);(#,##0)"}, {38, "#,##0_);[Red](#,##0)"}, {39, "#,##0.00_);(#,##0.00)"}, {40, "#,##0.00_);[Red](#,##0.00)"},
};

// The format as a spreadsheet shows it: the locale's short date for the
// built-in formats 14 and 22, the shown text of a built-in the file left alone.
const TNumberFormat& FormatFor(const TNumberFormat& format, const TLocale& locale, TNumberFormat& scratch)
{
    if (format.Code == 14 || format.Code == 22) {
        scratch = {format.Code, LocaleDate(locale) + (format.Code == 22 ? " h:mm" : ""), {}};
        return scratch;
    }
    static const TFormatStrings builtIns;
    for (const TBuiltInText& b : kShownBuiltIns) {
        if (b.Code != format.Code) continue;
        if (format.Format != builtIns.At(builtIns.PositionOf(b.Code)).Format) return format;
        scratch = {format.Code, b.Shown, {}};
        return scratch;
    }
    return format;
}

// A formatted text without marks into the display's Text; or, where the
// caller takes UTF-8 and the text is plain ASCII (no foreign characters), into
// `utf8` as it is, which returns true.
bool PutPlain(std::string_view written, const std::u16string& foreign, TFullDisplay& display, std::string* utf8)
{
    const bool ascii = std::all_of(written.begin(), written.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80;
    });
    if (utf8 && ascii) {
        utf8->append(written);
        return true;
    }
    AppendWithForeign(display.Text, written, foreign);
    return false;
}

bool NumberDisplay(const TNumberFormat& numberFormat, const TFullFormat& format, const TVariant& value,
                   const TLocale& locale, bool date1904, const TPalette& palette, TFullDisplay& display,
                   std::string* utf8)
{
    const double x = SerialOf(value, date1904);
    if (!std::isfinite(x)) return PutPlain(NonFiniteText(x), u"", display, utf8);
    const TChoice choice = ChooseSection(format.Sections, x);
    const double shown = choice.Absolute ? std::fabs(x) : x;
    if (!choice.Section) return PutPlain(GeneralNumberText(shown, locale), u"", display, utf8);
    SetColor(choice.Section, palette, display);
    const std::string written = SectionText(*choice.Section, shown, locale, date1904);
    if (std::none_of(written.begin(), written.end(), IsMark))
        return PutPlain(written, numberFormat.Foreign, display, utf8);
    TakeMarks(written, choice.Section, u"", numberFormat.Foreign, display);
    return false;
}

void TextDisplay(const TNumberFormat& numberFormat, const TFullFormat& format, const std::u16string& text,
                 const TPalette& palette, TFullDisplay& display)
{
    const TSection* s = format.Sections.size() >= 4 ? &format.Sections[3] : nullptr;
    if (format.Sections.size() == 1 && format.Sections[0].Text) s = &format.Sections[0];
    if (!s) { display.Text = text; return; }
    TakeMarks(LiteralText(s->Body), s, text, numberFormat.Foreign, display);
    SetColor(s, palette, display);
}

// The display of `value` under `shown` (a format as a spreadsheet shows it) and its sections.
// With `utf8`, a plain number's text goes there instead (see FullDisplayUtf8).
bool DisplayUnder(const TNumberFormat& shown, const TFullFormat& format, const TVariant& value,
                  const TLocale& locale, bool date1904, const TPalette& palette, TFullDisplay& display,
                  std::string* utf8 = nullptr)
{
    display.Text.clear();
    display.HasColor = false;
    display.Color = 0;
    display.Fill = 0;
    display.FillAt = std::u16string::npos;
    display.Paddings.clear();
    if (value.IsNumeric())
        return NumberDisplay(shown, format, value, locale, date1904, palette, display, utf8);
    if (value.IsWide() || value.IsString())
        TextDisplay(shown, format, value.IsWide() ? value.AsWide() : AnsiToWide(value.AsString()), palette, display);
    else display.Text = DisplayTextOf(value, std::string(), locale);
    return false;
}

std::shared_ptr<const TFullFormat> SectionsOf(const std::string& text)
{
    auto format = std::make_shared<TFullFormat>();
    MakeFullFormat(text, *format);
    return format;
}

} // namespace

std::u16string TFullDisplay::Filled(size_t fitting) const
{
    if (!HasFill()) return Text;
    std::u16string out = Text;
    out.insert(std::min(FillAt, out.size()), std::max<size_t>(fitting, 1), Fill);
    return out;
}

TFullDisplay FullDisplayText(const TNumberFormat& format, const TVariant& value, const TLocale& locale,
                             bool date1904, const TPalette& palette)
{
    TFullDisplay display;
    FullDisplayText(format, value, locale, date1904, palette, display);
    return display;
}

void FullDisplayText(const TNumberFormat& format, const TVariant& value, const TLocale& locale, bool date1904,
                     const TPalette& palette, TFullDisplay& display)
{
    TNumberFormat scratch;
    const TNumberFormat& shown = FormatFor(format, locale, scratch);
    TFullFormat sections;
    DisplayUnder(shown, TFormatCache<TFullFormat>::Get(shown.Format, sections, MakeFullFormat), value, locale,
                 date1904, palette, display);
}

TFullDisplayFormat::TFullDisplayFormat() : FSections(SectionsOf(FShown.Format)) {}

TFullDisplayFormat::TFullDisplayFormat(const TNumberFormat& format, const TLocale& locale)
{
    TNumberFormat scratch;
    FShown = FormatFor(format, locale, scratch);
    FSections = SectionsOf(FShown.Format);
}

void FullDisplayText(const TFullDisplayFormat& format, const TVariant& value, const TLocale& locale, bool date1904,
                     const TPalette& palette, TFullDisplay& display)
{
    DisplayUnder(format.FShown, *format.FSections, value, locale, date1904, palette, display);
}

bool FullDisplayUtf8(const TFullDisplayFormat& format, const TVariant& value, const TLocale& locale, bool date1904,
                     const TPalette& palette, TFullDisplay& display, std::string& utf8)
{
    return DisplayUnder(format.FShown, *format.FSections, value, locale, date1904, palette, display, &utf8);
}
