/*
 * Estimates text widths from a fixed advance table and uses them to decide how a cell's text
 * spreads over its row: overflow into free neighbours, centring across a run, repeated fill, and
 * fitting a number into its column. Widths scale thousandths of an em by the font's em in pixels;
 * the row functions only read positions the caller has filled with those widths.
 */
#include "html/TextOverflow.h"

#include <algorithm>
#include <cmath>

#include "platform/CodePage.h"
#include "styles/FormatParts.h"

namespace {

// Advance widths of the printable ASCII characters (space to "~") in
// thousandths of an em, as Arial and Helvetica have them.
constexpr int16_t kAsciiWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // space .. /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                               // 0 .. 9
    278, 278, 584, 584, 584, 556, 1015,                                             // : .. @
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                // A .. M
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                // N .. Z
    278, 278, 278, 469, 556, 333,                                                   // [ .. `
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                // a .. m
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                // n .. z
    334, 260, 334, 584,                                                             // { .. ~
};

// The width of a character in thousandths of an em: ASCII from the table,
// the wide East Asian ranges a full em, anything else an average letter.
int CharWidth(char32_t c)
{
    // Characters below space, newline and tab among them, add no width.
    if (c >= 0x20 && c <= 0x7E) return kAsciiWidths[c - 0x20];
    if (c < 0x20) return 0;
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFD))
        return 1000;
    return 556;
}

// Points to CSS pixels at 96 per inch: an 11 pt font has an em of about 14.67 px.
double EmPx(const TFontRecord& font) { return font.Size * 4.0 / 3.0; }

// The room a column leaves for its text.
int TextRoomPx(int columnWidthPx) { return std::max(0, columnWidthPx - 2 * CellPaddingPx); }

// Numbers as a spreadsheet fits them: they may use the cell's padding.
bool Fits(const std::string& text, const TFontRecord& font, int columnWidthPx)
{
    return SheetTextWidthPx(text, font) <= columnWidthPx;
}

bool IsFreeNeighbour(const TRowPosition& p) { return !p.HasContent && !p.Merged; }

// Walks from `index` in `step` direction over free neighbours until their
// widths cover `needPx`; returns how many it took.
int RunInto(std::span<const TRowPosition> row, size_t index, int step, int needPx)
{
    // Stops at the row's edge, at the first filled or merged position, or once the taken widths
    // cover needPx; the last one may cover more than needed, so needing 30 px beside 64 px
    // neighbours takes just one.
    int taken = 0, covered = 0;
    for (long long j = static_cast<long long>(index) + step;
         covered < needPx && j >= 0 && j < static_cast<long long>(row.size()) && IsFreeNeighbour(row[size_t(j)]);
         j += step) {
        covered += row[size_t(j)].WidthPx;
        ++taken;
    }
    return taken;
}

} // namespace

int EstimateTextWidthPx(const std::string& utf8Text, const TFontRecord& font)
{
    long widest = 0, line = 0;
    for (size_t i = 0; i < utf8Text.size();) {
        const auto byte = static_cast<unsigned char>(utf8Text[i]);
        const char32_t c = byte < 0x80 ? char32_t(byte) : NextUtf8CodePoint(utf8Text, i);
        i += byte < 0x80;
        // A newline closes a line, so "ab\ncdef" is as wide as "cdef".
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += CharWidth(c);
    }
    widest = std::max(widest, line);
    // Rounded up: "ab" is 1112 thousandths, at 11 pt 16.31 px, giving 17.
    return static_cast<int>(std::ceil(widest * EmPx(font) / 1000.0));
}

int SheetTextWidthPx(const std::string& utf8Text, const TFontRecord& font)
{
    const long pixelSize = std::lround(EmPx(font));
    long width = 0;
    for (size_t i = 0; i < utf8Text.size();) {
        const auto byte = static_cast<unsigned char>(utf8Text[i]);
        const char32_t c = byte < 0x80 ? char32_t(byte) : NextUtf8CodePoint(utf8Text, i);
        i += byte < 0x80;
        // Each advance is rounded at a whole-pixel em: "1" at 11 pt uses 15 px, (556 * 15 + 500) /
        // 1000 = 8 px.
        width += (CharWidth(c) * pixelSize + 500) / 1000;
    }
    return static_cast<int>(width);
}

double DigitWidthPx(const TFontRecord& font) { return std::max(1.0, 0.556 * EmPx(font)); }

std::vector<TOverflowSpan> RowOverflow(std::span<const TRowPosition> row)
{
    std::vector<TOverflowSpan> spans(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        const TRowPosition& p = row[i];
        if (!p.HasContent || p.Kind != TCellValueKind::Text || p.Wraps || p.Merged) continue;
        // Centred text asks each side for half the excess, rounded up, so an excess of 9 asks 5 px
        // of each side.
        const int excess = p.TextWidthPx - TextRoomPx(p.WidthPx);
        if (excess <= 0) continue;
        switch (p.HAlign) {
        case AlignLeft: spans[i].Right = RunInto(row, i, +1, excess); break;
        case AlignRight: spans[i].Left = RunInto(row, i, -1, excess); break;
        case AlignCentre:
            spans[i].Left = RunInto(row, i, -1, (excess + 1) / 2);
            spans[i].Right = RunInto(row, i, +1, (excess + 1) / 2);
            break;
        default: break;
        }
    }
    return spans;
}

int CentreAcrossSpan(std::span<const TRowPosition> row, size_t index)
{
    if (index >= row.size() || row[index].HAlign != AlignCentreAcross || row[index].Merged) return 0;
    int span = 0;
    for (size_t j = index + 1; j < row.size() && IsFreeNeighbour(row[j]) && row[j].HAlign == AlignCentreAcross; ++j)
        ++span;
    return span;
}

std::string RepeatedFillText(const std::string& utf8Text, const TFontRecord& font, int columnWidthPx)
{
    const int one = EstimateTextWidthPx(utf8Text, font);
    // An empty or zero-width text comes back unchanged, which also keeps the division below off
    // zero.
    if (utf8Text.empty() || one <= 0) return utf8Text;
    // Whole copies only: a 5 px text in 17 px of room repeats 3 times; a text wider than the room
    // still appears once.
    const int copies = std::max(1, TextRoomPx(columnWidthPx) / one);
    std::string repeated;
    repeated.reserve(utf8Text.size() * size_t(copies));
    for (int i = 0; i < copies; ++i) repeated += utf8Text;
    return repeated;
}

std::string FitNumberText(double value, const std::string& displayText, bool generalFormat,
                          const TFontRecord& font, int columnWidthPx, const TLocale& locale)
{
    if (Fits(displayText, font, columnWidthPx)) return displayText;
    if (generalFormat && std::isfinite(value)) {
        // Tries 14 significant digits down to 1 and keeps the first form that fits; infinities and
        // NaN go straight to the marks.
        for (int significant = 14; significant >= 1; --significant) {
            std::string shorter = GeneralNumberText(value, locale, significant);
            if (Fits(shorter, font, columnWidthPx)) return shorter;
        }
    }
    // Marks at one digit's width each, truncated: 50 px of room with 7.3 px digits gives 6 marks.
    const int marks = static_cast<int>(TextRoomPx(columnWidthPx) / DigitWidthPx(font));
    return std::string(size_t(std::max(1, marks)), '#');
}
