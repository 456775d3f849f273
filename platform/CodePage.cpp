/*
 * Converts text among UTF-16, Windows-1252 and UTF-8 by hand, and from other Windows code pages
 * through iconv. For Windows-1252 each byte is its own code unit, except 0x80..0x9F, which go
 * through kHigh in both directions. The UTF-16 readers walk code points with ForEachCodePoint,
 * which pairs surrogates and turns lone ones into U+FFFD. TCodePage owns one iconv descriptor,
 * resets its shift state at the start of each ToWide call and flushes it at the end.
 */
#include "platform/CodePage.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <string_view>

#include "platform/LittleEndian.h"

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves
// undefined map to the C1 control of the same number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The byte of a code point in Windows-1252; false when it has none.
bool AnsiOf(char32_t cp, char& byte)
{
    // ASCII and U+00A0..U+00FF map byte for byte, e.g. U+00E9 to 0xE9; anything else is searched
    // among the 32 entries of kHigh, entry i standing for byte 0x80 + i.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<char>(cp);
        return true;
    }
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    return false;
}

void AppendQuestionMark(char32_t, std::string& out) { out.push_back('?'); }

// Calls `emit` with each code point; lone surrogates become U+FFFD.
template <class Emit>
void ForEachCodePoint(std::u16string_view text, Emit emit)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the second
            // argument is true only for such a pair.
            emit(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00), true);
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            emit(0xFFFD, false);
        } else {
            emit(u, false);
        }
    }
}

} // namespace

std::string WideToAnsi(const std::u16string& text) { return WideToAnsi(text, AppendQuestionMark); }

std::string WideToAnsi(const std::u16string& text, TUnmappable unmappable)
{
    std::string out;
    // With the default handler the output is never longer than the input in code units.
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp, bool) {
        char byte;
        if (AnsiOf(cp, byte))
            out.push_back(byte);
        else
            unmappable(cp, out);
    });
    return out;
}

size_t AnsiLengthOf(const std::u16string& text)
{
    size_t length = 0;
    // Counts one per code point, a pair as one; this matches WideToAnsi only while each unmappable
    // code point becomes one byte, as with '?'.
    ForEachCodePoint(text, [&](char32_t, bool) { ++length; });
    return length;
}

std::u16string AnsiToWide(const std::string& text)
{
    std::u16string out;
    AppendAnsiAsWide(out, text);
    return out;
}

void AppendAnsiAsWide(std::u16string& out, std::string_view text)
{
    const size_t start = out.size();
    out.resize(start + text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Only 0x80..0x9F need the table; every other byte is its own code unit.
        out[start + i] = b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : static_cast<char16_t>(b);
    }
}

std::string WideToUtf8(const std::u16string& text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

void AppendUtf8(std::string& out, const std::u16string& text)
{
    // Most texts are ASCII, which is copied as it is.
    size_t ascii = 0;
    // Stops at the first non-ASCII unit; everything after it, ASCII included, goes through the
    // encoder below.
    while (ascii < text.size() && text[ascii] < 0x80)
        ++ascii;
    const size_t start = out.size();
    out.resize(start + ascii);
    for (size_t i = 0; i < ascii; ++i)
        out[start + i] = static_cast<char>(text[i]);
    if (ascii == text.size())
        return;
    out.reserve(out.size() + text.size() - ascii);
    ForEachCodePoint(std::u16string_view(text).substr(ascii), [&](char32_t cp, bool) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // Example: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    });
}

char32_t NextUtf8CodePoint(std::string_view text, size_t& i)
{
    const size_t n = text.size();
    const auto b = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // Lead bytes 0xC0, 0xC1, 0xF5..0xFF and stray continuation bytes leave length 0 and so are
    // invalid; minimum is the smallest value each length may encode.
    if (b < 0x80) { length = 1; cp = b; }
    else if (b >= 0xC2 && b <= 0xDF) { length = 2; cp = b & 0x1F; minimum = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { length = 3; cp = b & 0x0F; minimum = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { length = 4; cp = b & 0x07; minimum = 0x10000; }

    // A sequence cut off by the end of text is invalid, e.g. a lone 0xC3 as last byte.
    bool valid = length > 0 && i + length <= n;
    for (size_t k = 1; valid && k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80)
            valid = false;
        else
            cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
    // encoded surrogates.
    if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
        valid = false;

    if (!valid) {
        // Skip the lead byte and any continuation bytes that follow it.
        ++i;
        // Following continuation bytes are eaten only when the lead byte was 0xC0 or above; a
        // stray continuation byte consumes just itself.
        while (i < n && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && b >= 0xC0)
            ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

std::u16string Utf8ToWide(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextUtf8CodePoint(text, i);
        if (cp >= 0x10000) {
            // Example: 0x1F600 - 0x10000 = 0xF600 gives 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 =
            // DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

namespace {

// The iconv name of a Windows code page number; empty for Windows-1252 and
// its stand-ins (ASCII 367, the Mac "1252" 32769) and for UTF-16 (1200).
std::string IconvName(unsigned codePage)
{
    switch (codePage) {
    case 367: case 1200: case 1252: case 32769: return "";
    case 10000: case 32768: return "MACINTOSH";
    default: return "CP" + std::to_string(codePage);
    }
}

} // namespace

TCodePage::TCodePage(unsigned codePage)
{
    const std::string name = IconvName(codePage);
    if (name.empty()) return;
    iconv_t converter = iconv_open("UTF-16LE", name.c_str());
    // When iconv_open fails FConverter stays null, so IsAnsi is true and ToWide falls back to
    // AnsiToWide.
    if (converter != iconv_t(-1)) FConverter = converter;
}

TCodePage::~TCodePage()
{
    if (FConverter) iconv_close(iconv_t(FConverter));
}

namespace {

// Appends the UTF-16LE bytes iconv wrote to `buffer` up to `end`.
void AppendConverted(std::u16string& out, const char* buffer, const char* end)
{
    const std::string_view converted(buffer, size_t(end - buffer));
    // Each pair of bytes is one little-endian code unit, read with ReadU16 at offset i.
    for (size_t i = 0; i + 1 < converted.size(); i += 2) out.push_back(char16_t(ReadU16(converted, i)));
}

// Writes out what the converter holds back: a base letter that a combining
// mark might still have followed (Windows-1258), or a pending shift state.
void Flush(iconv_t converter, std::u16string& out)
{
    char buffer[64];
    char* outAt = buffer;
    size_t outLeft = sizeof buffer;
    // A null input asks iconv to write what it has held back into the buffer.
    iconv(converter, nullptr, nullptr, &outAt, &outLeft);
    AppendConverted(out, buffer, outAt);
}

} // namespace

std::u16string TCodePage::ToWide(const std::string& bytes) const
{
    if (!FConverter) return AnsiToWide(bytes);
    const iconv_t converter = iconv_t(FConverter);
    // The same descriptor serves every call, so state left by an earlier text must not carry over.
    iconv(converter, nullptr, nullptr, nullptr, nullptr); // a fresh shift state
    std::u16string out;
    // A copy, since iconv advances a non-const input pointer.
    std::string input = bytes;
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outAt = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &in, &inLeft, &outAt, &outLeft);
        AppendConverted(out, buffer, outAt);
        // A full buffer (E2BIG) is drained and the loop goes on; any other error means an
        // undefined or cut-off sequence at `in`.
        if (result != size_t(-1) || errno == E2BIG) continue;
        // An undefined or cut-off sequence: what came before it, then one
        // replacement, one byte further.
        Flush(converter, out);
        out.push_back(u'\uFFFD');
        ++in;
        --inLeft;
    }
    Flush(converter, out);
    return out;
}
