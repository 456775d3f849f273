// Quoted text in number and date formats.
#include "styles/FormatParts.h"

bool IsQuote(char c) { return c == '"' || c == '\''; }

size_t CopyQuoted(const std::string& f, size_t i, std::string& out)
{
    // An unclosed quote takes the rest: f "a'bc", i 1 appends "bc" and returns 4, the end.
    const char quote = f[i];
    size_t end = f.find(quote, i + 1);
    if (end == std::string::npos) end = f.size();
    out.append(f, i + 1, end - i - 1);
    return end < f.size() ? end + 1 : end;
}

std::string UnquotedText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (IsQuote(text[i])) { i = CopyQuoted(text, i, out); continue; }
        out += text[i++];
    }
    return out;
}

std::string OutsideQuotes(const std::string& text)
{
    std::string out, quoted;
    for (size_t i = 0; i < text.size();) {
        // The quoted parts are collected into a throwaway string so that only the text outside
        // quotes reaches out.
        if (IsQuote(text[i])) { i = CopyQuoted(text, i, quoted); continue; }
        out += text[i++];
    }
    return out;
}

void AppendQuoted(std::string& out, char c)
{
    // The other kind of quote encloses c, so that a quote character itself stays quoted text: '"'
    // becomes '"'.
    const char quote = c == '"' ? '\'' : '"';
    out += quote;
    out += c;
    out += quote;
}

std::string QuotedEscapes(const std::string& format)
{
    std::string out;
    for (size_t i = 0; i < format.size();) {
        if (IsQuote(format[i])) {
            const size_t start = i;
            std::string skipped;
            i = CopyQuoted(format, i, skipped);
            // Quoted text is copied with its quotes, so a backslash inside it is not taken as an
            // escape.
            out.append(format, start, i - start);
        } else if (format[i] == '\\' && i + 1 < format.size()) {
            AppendQuoted(out, format[i + 1]);
            i += 2;
        } else {
            // A backslash as the last character has nothing to escape and is kept as it is.
            out += format[i++];
        }
    }
    return out;
}
