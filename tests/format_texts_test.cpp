// Format texts keep every character the file stores: the display texts, the
// classic page (references for what Windows-1252 lacks) and the full page.
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures/OlderBiff.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"
#include "html/XLSWriterHTML.h"
#include "model/DisplayText.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "reading/XLSFile.h"
#include "styles/XLSFormatStr.h"

namespace {

std::string TableOf(TSheet& sheet, bool utf8)
{
    TRangeRect range;
    EXPECT_TRUE(sheet.GetUsedRange(range));
    std::ostringstream out;
    TXLSWriterHTML(&sheet, utf8).SaveToStream(out, range);
    const std::string page = out.str();
    return page.substr(page.find("<table"));
}

} // namespace

TEST(FormatTexts, Biff8FormatsKeepTheirCharacters)
{
    struct {
        std::u16string Format;
        double Value;
        std::u16string Shown;
        const char* Page; // the classic page in Windows-1252
    } cases[] = {
        {u"\"\u20B9\"#,##0.00", 1234.5, u"\u20B9" u"1,234.50", "&#8377;1,234.50"},
        {u"m\"\u6708\"d\"\u65E5\"", 45658, u"1\u67081\u65E5", "1&#26376;1&#26085;"},
        {u"#,##0.00\\ \"\u0440\u0443\u0431.\"", 2.5, u"2.50 \u0440\u0443\u0431.", "2.50 &#1088;&#1091;&#1073;."},
        {u"\u20A9#,##0;-\u20A9#,##0", 7, u"\u20A97", "&#8361;7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Format));
        TWorkbookBuilder book;
        book.Format(164, c.Format, true);
        for (int i = 0; i < 16; ++i) book.XF();
        book.XF(TXFSpec{.FormatCode = 164});
        book.Sheet(u"S").Number(0, 0, c.Value, 16);
        auto file = OpenXlsBytes(book.FileBytes());
        TSheet& sheet = *file->Workbook().Sheets().Items(0);
        const TFormatStrings& formats = file->Workbook().FormatStrings();
        EXPECT_EQ(formats.At(formats.PositionOf(164)).Text(), c.Format);
        const TCell& cell = *sheet.Cells().GetCell(0, 0);
        EXPECT_EQ(DisplayText(cell), c.Shown);
        EXPECT_EQ(FullDisplay(TStoredCell::Of(cell)).Text, c.Shown);
        EXPECT_NE(TableOf(sheet, false).find(std::string(">") + c.Page + "</td>"), std::string::npos) << TableOf(sheet, false);
        EXPECT_NE(TableOf(sheet, true).find(">" + WideToUtf8(c.Shown) + "</td>"), std::string::npos);
    }
}

// A BIFF5 workbook in the Japanese code page: the format's Shift-JIS text.
TEST(FormatTexts, Biff5FormatInTheWorkbooksCodePage)
{
    auto file = OpenXlsBytes(OlderSampleFile(
        {.Version = 5, .CodePage = 932, .Text = "\x93\xfa", .NumberFormat = "m\"\x8c\x8e\"d\"\x93\xfa\""}));
    const TCell& cell = *file->Workbook().Sheets().Items(0)->Cells().GetCell(0, 1); // B1: 3.5
    EXPECT_EQ(DisplayText(cell), u"1\u67083\u65E5");
    EXPECT_EQ(FullDisplay(TStoredCell::Of(cell)).Text, u"1\u67083\u65E5");
}

// Past sixteen different foreign characters in one format the rest show "?".
TEST(FormatTexts, ManyForeignCharacters)
{
    std::u16string text;
    for (char16_t c = u'\u0410'; c < u'\u0424'; ++c) text += c; // twenty Cyrillic letters
    std::string format;
    std::u16string foreign;
    SplitForeign(u"\"" + text + u"\"0", format, foreign);
    EXPECT_EQ(foreign, text.substr(0, 16));
    EXPECT_EQ(WithForeign(format, foreign), u"\"" + text.substr(0, 16) + u"????\"0");
    // a control character of the file is kept as one too
    SplitForeign(u"0\u0010", format, foreign);
    EXPECT_EQ(WithForeign(format, foreign), u"0\u0010");
}
