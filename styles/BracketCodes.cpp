// Bracket codes of number formats resolved before classing and formatting.
#include "styles/BracketCodes.h"

#include <cstdlib>

#include "styles/FormatParts.h" // IsQuote

namespace {

// ASCII-only lowercasing, so the result does not depend on the C locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The system formats of a locale code: the low 16 bits of the LCID.
enum class TSystemFormat { None, LongDate, Time };

// Besides the names "x-sysdate" and "x-systime", accepts 1 to 8 hex digits in either case. "F800"
// and "0407F800" both mask to 0xF800 and give the long date. A non-hex or over-long code gives
// None.
TSystemFormat SystemFormatOf(const std::string& lcid)
{
    std::string lower;
    for (char c : lcid) lower += Lower(c);
    if (lower == "x-sysdate") return TSystemFormat::LongDate;
    if (lower == "x-systime") return TSystemFormat::Time;
    if (lower.empty() || lower.size() > 8 || lower.find_first_not_of("0123456789abcdef") != std::string::npos)
        return TSystemFormat::None;
    const unsigned long value = std::strtoul(lower.c_str(), nullptr, 16) & 0xFFFF;
    if (value == 0xF800) return TSystemFormat::LongDate;
    if (value == 0xF400) return TSystemFormat::Time;
    return TSystemFormat::None;
}

// The symbol as quoted text, so that its letters, points and commas stay text.
std::string QuotedSymbol(std::string symbol)
{
    // Wraps the symbol in double quotes unless it contains one, and then in single quotes. Every
    // character equal to the chosen quote is dropped so the quoting cannot close early: $ gives
    // "$".
    if (symbol.empty()) return "";
    const char quote = symbol.find('"') == std::string::npos ? '"' : '\'';
    std::string clean;
    for (char c : symbol)
        if (c != quote) clean += c;
    return quote + clean + quote;
}

} // namespace

bool IsElapsedCode(const std::string& code)
{
    // Every character must equal the first one, ignoring case: "hH" passes, while "hm" fails.
    if (code.empty()) return false;
    const char unit = Lower(code[0]);
    if (unit != 'h' && unit != 'm' && unit != 's') return false;
    for (char c : code)
        if (Lower(c) != unit) return false;
    return true;
}

bool HasElapsedCode(const std::string& format)
{
    const std::string codes = OutsideQuotes(format);
    for (size_t open = codes.find('['); open != std::string::npos; open = codes.find('[', open + 1)) {
        const size_t close = codes.find(']', open + 1);
        // The search ends at an unclosed bracket, since no complete code can follow it.
        if (close == std::string::npos) return false;
        if (IsElapsedCode(codes.substr(open + 1, close - open - 1))) return true;
    }
    return false;
}

std::string ResolveBracketCodes(const std::string& format)
{
    std::string out;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (IsQuote(c)) {
            // quoted text stays as it is, quotes and all
            size_t end = format.find(c, i + 1);
            // An unmatched quote carries the rest of the format as quoted text.
            end = end == std::string::npos ? format.size() : end + 1;
            out.append(format, i, end - i);
            i = end;
            continue;
        }
        if (c == '\\' && i + 1 < format.size()) {
            out.append(format, i, 2);
            i += 2;
            continue;
        }
        if (c != '[') {
            out += c;
            ++i;
            continue;
        }
        const size_t close = format.find(']', i + 1);
        if (close == std::string::npos) {
            // no code closes after this: the rest is text (and the scan stays linear)
            out.append(format, i, std::string::npos);
            break;
        }
        const std::string code = format.substr(i + 1, close - i - 1);
        i = close + 1;
        if (IsElapsedCode(code)) {
            out += '[' + code + ']';
        } else if (!code.empty() && code[0] == '$') {
            const size_t dash = code.find('-');
            // Without a dash, everything after $ is the symbol: "[$USD]" gives "USD" in quotes.
            // "[$-407]" gives an empty symbol, which QuotedSymbol turns into nothing.
            const std::string symbol = code.substr(1, dash == std::string::npos ? std::string::npos : dash - 1);
            const TSystemFormat system =
                dash == std::string::npos ? TSystemFormat::None : SystemFormatOf(code.substr(dash + 1));
            // A system format replaces the whole result, dropping both what was written before the
            // code and everything after it.
            if (system == TSystemFormat::LongDate) return "dddddd";
            if (system == TSystemFormat::Time) return "tt";
            out += QuotedSymbol(symbol);
        }
    }
    return out;
}
