// Text beyond its column on the full page: overflow into empty neighbours,
// centre across selection, fill repetition, width estimates and numbers
// that do not fit their column.
#include <gtest/gtest.h>

#include "html/TextOverflow.h"
#include "platform/Locale.h"

namespace {

const TFontRecord kArial10 = TFontRecord::Default();

// A row of 64-pixel columns from one letter per position:
// '.' empty, 'm' empty but merged, 'x' short text, 'f' text that just fits,
// 'L' 'R' 'C' long text (150 px) aligned left, right, centre,
// 'l' text of 100 px aligned left, 'W' long wrapped text, 'M' long merged
// text, 'F' long text in fill alignment, 'n' a long number, 'b' a long boolean.
std::vector<TRowPosition> Row(const std::string& letters)
{
    std::vector<TRowPosition> row;
    for (char c : letters) {
        TRowPosition p;
        p.WidthPx = 64;
        p.HasContent = c != '.' && c != 'm';
        p.Merged = c == 'm' || c == 'M';
        p.Kind = p.HasContent ? TCellValueKind::Text : TCellValueKind::Empty;
        p.HAlign = AlignLeft;
        p.TextWidthPx = std::string("LRCWMFnb").find(c) != std::string::npos ? 150 : c == 'l' ? 100 : c == 'f' ? 60 : 20;
        if (c == 'R') p.HAlign = AlignRight;
        if (c == 'C') p.HAlign = AlignCentre;
        if (c == 'F') p.HAlign = AlignFill;
        if (c == 'W') p.Wraps = true;
        if (c == 'n') p.Kind = TCellValueKind::Number, p.HAlign = AlignRight;
        if (c == 'b') p.Kind = TCellValueKind::Boolean, p.HAlign = AlignCentre;
        row.push_back(p);
    }
    return row;
}

// The spans as "left right" digit pairs, one per position.
std::string SpansText(const std::vector<TOverflowSpan>& spans)
{
    std::string text;
    for (const TOverflowSpan& s : spans) {
        if (!text.empty()) text += ' ';
        text += std::to_string(s.Left) + std::to_string(s.Right);
    }
    return text;
}

TEST(TextOverflowTest, TextRunsIntoEmptyNeighboursOnTheSideItPointsTo)
{
    const struct {
        const char* Row;
        const char* Spans;
    } cases[] = {
        {"L....", "02 00 00 00 00"}, // 150 px need two more columns
        {"l....", "01 00 00 00 00"}, // 100 px need one
        {"f....", "00 00 00 00 00"}, // fits its own column
        {"L.x..", "01 00 00 00 00"}, // cut at the first filled cell
        {"Lx...", "00 00 00 00 00"},
        {"...R", "00 00 00 20"},
        {"x.R", "00 00 10"},
        {"R..", "00 00 00"}, // nothing to its left
        {".C.", "00 11 00"},
        {"C..", "01 00 00"}, // centred: half the excess each way, one side open
        {"..C..", "00 00 11 00 00"},
        {"Lm..", "00 00 00 00"}, // a merged area is not run into
        {"M...", "00 00 00 00"}, // nor does a merged cell's text run out
        {"W...", "00 00 00 00"}, // wrapped text stays in its column
        {"F...", "00 00 00 00"}, // fill repeats inside its column
        {"n...", "00 00 00 00"}, // numbers never overflow
        {"..n", "00 00 00"},
        {"b..", "00 00 00"},     // nor do booleans
        {"L.R", "01 00 10"},     // both may reach into the same empty cell
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SpansText(RowOverflow(Row(c.Row))), c.Spans) << c.Row;

    // Neighbours of other widths: taken until the text has room.
    std::vector<TRowPosition> row = Row("L...");
    row[0].TextWidthPx = 300;
    row[1].WidthPx = 20;
    row[2].WidthPx = 300;
    EXPECT_EQ(SpansText(RowOverflow(row)), "02 00 00 00");
}

TEST(TextOverflowTest, CentreAcrossSelectionSpansItsEmptyNeighbours)
{
    // 'A' text centred across, 'a' empty with that alignment, 'm' the same
    // merged, '.' empty in General, 'x' filled with that alignment.
    auto row = [](const std::string& letters) {
        std::vector<TRowPosition> positions;
        for (char c : letters) {
            TRowPosition p;
            p.WidthPx = 64;
            p.HasContent = c == 'A' || c == 'x';
            p.Kind = p.HasContent ? TCellValueKind::Text : TCellValueKind::Empty;
            p.HAlign = c == '.' ? AlignLeft : AlignCentreAcross;
            p.Merged = c == 'm';
            positions.push_back(p);
        }
        return positions;
    };
    const struct {
        const char* Row;
        size_t Index;
        int Span;
    } cases[] = {
        {"Aaa.", 0, 2}, {"Aaaa", 0, 3}, {"A.aa", 0, 0}, {"Aax", 0, 1}, {"Aam", 0, 1},
        {"A", 0, 0},    {".Aa", 1, 1},  {".Aa", 0, 0},  {"Aa", 5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CentreAcrossSpan(row(c.Row), c.Index), c.Span) << c.Row << " at " << c.Index;
}

TEST(TextOverflowTest, WidthEstimates)
{
    TFontRecord big = TFontRecord::Default();
    big.Size = 20;
    const struct {
        const char* Text;
        const TFontRecord& Font;
        int Px;
    } cases[] = {
        {"", kArial10, 0},
        {"0", kArial10, 8},                 // 0.556 em of 13.33 px
        {"00000", kArial10, 38},
        {"0", big, 15},
        {"ab\nabcd", kArial10, 29},         // the widest line
        {"\xE6\x97\xA5\xE6\x9C\xAC", kArial10, 27}, // two ideographs, an em each
        {"Wi", kArial10, 16},
    };
    for (const auto& c : cases) EXPECT_EQ(EstimateTextWidthPx(c.Text, c.Font), c.Px) << c.Text;
    EXPECT_NEAR(DigitWidthPx(kArial10), 7.41, 0.01);

    // Chromium draws "31.03.2024" in Arial 10 pt (Liberation Sans) 66.72 px
    // wide; a spreadsheet, at 13 px with whole-pixel advances, 64 px.
    EXPECT_EQ(EstimateTextWidthPx("31.03.2024", kArial10), 67);
    EXPECT_EQ(SheetTextWidthPx("31.03.2024", kArial10), 64);
    EXPECT_EQ(SheetTextWidthPx("0", big), 15); // 27 px: 15.01
    EXPECT_EQ(SheetTextWidthPx("", kArial10), 0);
}

TEST(TextOverflowTest, FillRepeatsWholeCopiesAtLeastOnce)
{
    const struct {
        const char* Text;
        int Column;
        const char* Expected;
    } cases[] = {
        {"*", 64, "**********"},   // 6 px each in 60 px of room
        {"-=", 64, "-=-=-=-="},    // 13 px each
        {"a long heading", 64, "a long heading"},
        {"*", 0, "*"},
        {"", 64, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RepeatedFillText(c.Text, kArial10, c.Column), c.Expected) << c.Text;
}

TEST(TextOverflowTest, NumbersThatDoNotFitTheirColumn)
{
    const struct {
        double Value;
        const char* Display;
        bool General;
        int Column;
        const char* Expected;
    } cases[] = {
        {12, "12", true, 64, "12"},
        {123.456789, "123.456789", true, 64, "123.45679"}, // fewer decimals
        {-123.456789, "-123.456789", true, 64, "-123.45679"},
        {45382, "31.03.2024", false, 64, "31.03.2024"},     // 64 px as a spreadsheet draws it
        {45382, "31.03.2024", false, 63, "#######"},
        {0.5, "0.5", true, 4, "#"},                          // no room at all: one mark
        {1234567, "1,234,567.00", false, 40, "####"},        // other formats: marks across the cell
        {45657, "12/31/2024", false, 40, "####"},
        {1234567, "1,234,567.00", false, 200, "1,234,567.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitNumberText(c.Value, c.Display, c.General, kArial10, c.Column, LocaleEnUS()), c.Expected)
            << c.Display << " in " << c.Column;

    EXPECT_EQ(FitNumberText(123.456789, "123,456789", true, kArial10, 64, LocaleDeDE()), "123,45679");

    // An integer part too wide for the column goes scientific.
    const std::string big = FitNumberText(12345678901234, "12345678901234", true, kArial10, 64, LocaleEnUS());
    EXPECT_EQ(big.rfind("1.2", 0), 0u) << big;
    EXPECT_NE(big.find('E'), std::string::npos) << big;
    EXPECT_LE(SheetTextWidthPx(big, kArial10), 64) << big;
}

} // namespace
