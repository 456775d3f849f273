// Classes of number formats and the cleaning of a format.
#include "styles/FormatClass.h"

#include "styles/BracketCodes.h"
#include "styles/FormatCache.h"
#include "styles/FormatParts.h"
#include "styles/XLSFormatStr.h"

namespace {

std::string Lowered(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Removes every occurrence of `word`, ignoring letter case.
void RemoveAllNoCase(std::string& s, const std::string& word)
{
    // The search runs on a lowered copy while text is copied from s; Lowered changes only A-Z one
    // for one, so positions match and the kept text keeps its case. `word` must be lower case,
    // since only s is lowered.
    std::string lower = Lowered(s);
    std::string out;
    size_t from = 0;
    // Example: s "0General", word "general": the match at 1 appends "0", from becomes 8, and the
    // tail appends nothing, giving "0".
    for (size_t at; (at = lower.find(word, from)) != std::string::npos; from = at + word.size())
        out.append(s, from, at - from);
    out.append(s, from, std::string::npos);
    s = out;
}

} // namespace

std::string ClassifyCode(int code)
{
    if (code == 0) return "general";
    // Built-in codes only; any code outside these ranges, such as 49, gives empty, so
    // FormatClassOf falls back to the text.
    if ((code >= 1 && code <= 13) || (code >= 37 && code <= 44) || code == 48) return "double";
    if ((code >= 14 && code <= 22) || (code >= 45 && code <= 47)) return "date";
    return "";
}

namespace {

struct TFormatClass {
    std::string Class;
};

// Removes every "general" (any letter case); true when there was one.
bool RemoveGeneral(std::string& codes)
{
    const size_t before = codes.size();
    RemoveAllNoCase(codes, "general");
    // Only removal can shrink the string, so a changed size means at least one "general" was
    // found.
    return codes.size() != before;
}

void MakeFormatClass(const std::string& text, TFormatClass& entry)
{
    // Lowered so that the letter tests below ignore case; FormatCodes has already dropped quoted
    // text, so a quoted "d" or "0" cannot change the class.
    std::string codes = Lowered(FormatCodes(text));
    const bool general = RemoveGeneral(codes);
    // Taken after "general" is removed, so General alone has no digits and classes as general, not
    // integer.
    const bool digits = codes.find_first_of("0#?") != std::string::npos;
    // "tt" is what the locale's time "[$-F400]" resolves to
    if (codes.find_first_of("dmyhs") != std::string::npos || codes == "tt") entry.Class = "date";
    else if (!digits && codes.find('@') != std::string::npos) entry.Class = "text";
    else if (!digits) entry.Class = general ? "general" : "";
    else if (codes.find_first_of(",.") != std::string::npos) entry.Class = "double";
    else entry.Class = "integer";
}

} // namespace

std::string ClassifyText(const std::string& format)
{
    // The reader asks this for every cell it reads.
    TFormatClass scratch;
    return TFormatCache<TFormatClass>::Get(format, scratch, MakeFormatClass).Class;
}

std::string FormatClassOf(int code, const std::string& format)
{
    std::string cls = ClassifyCode(code);
    // The code's class wins: code 14 gives "date" whatever the text says; the text is read only
    // for codes the table leaves empty.
    if (cls.empty() && !format.empty()) cls = ClassifyText(format);
    return cls;
}

std::string FormatClassOf(const TNumberFormat& format) { return FormatClassOf(format.Code, format.Format); }

std::string FormatCodes(const std::string& format)
{
    const std::string resolved = ResolveBracketCodes(format);
    std::string codes;
    for (size_t i = 0; i < resolved.size();) {
        const char c = resolved[i];
        if (IsQuote(c)) {
            std::string skipped;
            // Quoted text is no code and is dropped; CopyQuoted returns the position after the
            // closing quote.
            i = CopyQuoted(resolved, i, skipped);
        } else if (c == '\\' || c == '_' || c == '*') {
            // A trailing backslash, "_" or "*" steps past the end, which ends the loop.
            i += 2; // an escaped character, a padding's width or the fill
        } else {
            codes += c;
            ++i;
        }
    }
    return codes;
}

std::string CleanFormat(const std::string& format)
{
    // Only the text before the first ";" is kept (npos keeps all). Escapes are quoted first, so an
    // escaped character survives the removals below, where "_-" and "-*" come before "_" and "*"
    // so that the longer pair goes whole.
    std::string f = QuotedEscapes(ResolveBracketCodes(format.substr(0, format.find(';'))));
    for (const char* word : {"general", "_-", "_", "(", ")", "\\", "-*", "*"}) RemoveAllNoCase(f, word);
    return f;
}
