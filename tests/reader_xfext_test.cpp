// Exact colours of cell formats (XFEXT) as the reader keeps them beside the
// XF table, and how each kind of colour reads.
#include <gtest/gtest.h>

#include "fixtures/WorkbookBuilder.h"
#include "model/Workbook.h"
#include "reading/XFExt.h"

namespace {

TXFExactColors ColorsOf(const TBiffBody& body, uint16_t* xfIndex = nullptr)
{
    const std::vector<uint8_t> bytes = body.Joined();
    uint16_t index = 0;
    TXFExactColors colors;
    EXPECT_TRUE(ReadXFExtColors(bytes.data(), bytes.size(), TPalette::Default(), index, colors));
    if (xfIndex) *xfIndex = index;
    return colors;
}

TEST(ReaderXFExt, EachKindOfColour)
{
    const struct {
        TXFExtColorSpec Spec;
        bool Present;
        TColor Expected;
    } cases[] = {
        {{13, 2, 0, 0x00563412}, true, RGBColor(0x12, 0x34, 0x56)},  // RGB, the reserved byte ignored
        {{13, 2, 0, 0xFF563412}, true, RGBColor(0x12, 0x34, 0x56)},
        {{13, 1, 0, 10}, true, RGBColor(0xFF, 0x00, 0x00)},         // colour index 10: palette red
        {{13, 2, 16384, 0x000000}, true, RGBColor(0x80, 0x80, 0x80)}, // black lightened by half
        {{13, 2, -16384, 0xFFFFFF}, true, RGBColor(0x7F, 0x7F, 0x7F)}, // white darkened by half
        {{13, 2, -8192, 0x0000FF}, true, RGBColor(0xBF, 0x00, 0x00)},  // red darkened by a quarter
        {{13, 1, 0, 64}, false, 0},  // a system colour index: the XF's own stands
        {{13, 0, 0, 0}, false, 0},   // automatic
        {{13, 3, 0, 4}, false, 0},   // theme colours: the XF's palette index stands
        {{13, 4, 0, 0}, false, 0},   // unset
        {{0x0E, 2, 0, 0x123456}, false, 0}, // not a colour property (font scheme)
    };
    for (const auto& c : cases) {
        const TXFExactColors colors = ColorsOf(XFExtBody(3, {c.Spec}));
        EXPECT_EQ(colors.Has(TXFExactColors::Text), c.Present) << c.Spec.ColorType << "/" << c.Spec.Value;
        if (c.Present) {
            EXPECT_EQ(colors.Get(TXFExactColors::Text), c.Expected) << c.Spec.Value;
        }
    }
}

TEST(ReaderXFExt, PropertiesGoToTheirSlots)
{
    const struct {
        uint16_t ExtType;
        TXFExactColors::TSlot Slot;
    } cases[] = {
        {4, TXFExactColors::Fore}, {5, TXFExactColors::Back},  {7, TXFExactColors::Top},
        {8, TXFExactColors::Bottom}, {9, TXFExactColors::Left}, {10, TXFExactColors::Right},
        {13, TXFExactColors::Text},
    };
    std::vector<TXFExtColorSpec> specs;
    for (const auto& c : cases) specs.push_back({c.ExtType, 2, 0, c.ExtType});
    uint16_t xfIndex = 0;
    const TXFExactColors colors = ColorsOf(XFExtBody(21, specs), &xfIndex);
    EXPECT_EQ(xfIndex, 21);
    for (const auto& c : cases) {
        ASSERT_TRUE(colors.Has(c.Slot)) << c.ExtType;
        EXPECT_EQ(colors.Get(c.Slot), RGBColor(uint8_t(c.ExtType), 0, 0));
    }
}

TEST(ReaderXFExt, DamagedBodiesReadOnlyWhatIsThere)
{
    // Too short for the head.
    const std::vector<uint8_t> head(19, 0);
    uint16_t index = 0;
    TXFExactColors colors;
    EXPECT_FALSE(ReadXFExtColors(head.data(), head.size(), TPalette::Default(), index, colors));

    // A count larger than the properties, a property that runs past the
    // body, and one whose size is below its own head: the good ones before stay.
    std::vector<uint8_t> bytes = XFExtBody(1, {{13, 2, 0, 0x0000FF}, {4, 2, 0, 0x00FF00}}).Joined();
    bytes[18] = 0xFF; // count
    bytes[20 + 20 + 2] = 200; // the second property's size
    colors = {};
    EXPECT_TRUE(ReadXFExtColors(bytes.data(), bytes.size(), TPalette::Default(), index, colors));
    EXPECT_TRUE(colors.Has(TXFExactColors::Text));
    EXPECT_FALSE(colors.Has(TXFExactColors::Fore));

    bytes = XFExtBody(1, {{13, 2, 0, 0x0000FF}, {4, 2, 0, 0x00FF00}}).Joined();
    bytes[20 + 2] = 2; // the first property's size is below its head
    colors = {};
    EXPECT_TRUE(ReadXFExtColors(bytes.data(), bytes.size(), TPalette::Default(), index, colors));
    EXPECT_TRUE(colors.Empty());

    // A full colour cut short is no colour.
    bytes = XFExtBody(1, {{13, 2, 0, 0x0000FF}}).Joined();
    bytes[20 + 2] = 8;
    bytes.resize(28);
    colors = {};
    EXPECT_TRUE(ReadXFExtColors(bytes.data(), bytes.size(), TPalette::Default(), index, colors));
    EXPECT_TRUE(colors.Empty());
}

// A workbook of our own writer: XF 16 says it has an XFEXT, XF 17 does not
// (its XFEXT is stale), and one XFEXT names an XF that is not there.
TEST(ReaderXFExt, TheWorkbookKeepsTheColoursByXFIndex)
{
    TWorkbookBuilder book;
    for (int i = 0; i < 16; ++i) book.XF();
    book.XF({.FillPattern = 1, .PatternFore = 10, .HasXFExt = true}); // 16: solid red by palette
    book.XF({.FillPattern = 1, .PatternFore = 12});                   // 17
    book.Record(BiffId::XFExt, XFExtBody(16, {{4, 2, 0, 0x00203040}, {13, 2, 0, 0x00010203}}));
    book.Record(BiffId::XFExt, XFExtBody(17, {{4, 2, 0, 0x00FFFFFF}}));
    book.Record(BiffId::XFExt, XFExtBody(400, {{4, 2, 0, 0x00FFFFFF}}));
    book.Sheet(u"S")
        .Label(0, 0, u"merged", false, 16)
        .Label(2, 0, u"plain", false, 16)
        .Label(3, 0, u"stale", false, 17)
        .Record(BiffId::MergeCells, TBiffBody().U16(1).U16(0).U16(0).U16(0).U16(1));
    auto file = OpenXlsBytes(book.FileBytes());
    const TWorkbook& workbook = file->Workbook();
    TSheet& sheet = *file->Workbook().Sheets().Items(0);

    const TXFExactColors* exact = workbook.ExactColors().Find(16);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->Get(TXFExactColors::Fore), RGBColor(0x40, 0x30, 0x20));
    EXPECT_EQ(exact->Get(TXFExactColors::Text), RGBColor(0x03, 0x02, 0x01));
    EXPECT_EQ(workbook.ExactColors().Find(17), nullptr);
    EXPECT_EQ(workbook.ExactColors().Find(400), nullptr);

    // The cells find them through their own XF index, a merged cell's
    // edited record included.
    for (int row : {0, 2}) {
        const TCell* cell = sheet.Cells().FindCell(row, 0);
        ASSERT_NE(cell, nullptr);
        const TXFExactColors* found = workbook.ExactColors().Find(cell->XFIndex());
        ASSERT_NE(found, nullptr) << row;
        EXPECT_EQ(*found, *exact) << row;
    }
    EXPECT_EQ(workbook.ExactColors().Find(sheet.Cells().FindCell(3, 0)->XFIndex()), nullptr);
}

TEST(ReaderXFExt, TintsLightenAndDarken)
{
    EXPECT_EQ(TintedColor(RGBColor(0x4F, 0x81, 0xBD), 0), RGBColor(0x4F, 0x81, 0xBD));
    EXPECT_EQ(TintedColor(RGBColor(0, 0, 0), 1), RGBColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(TintedColor(RGBColor(0xFF, 0xFF, 0xFF), -1), RGBColor(0, 0, 0));
    EXPECT_EQ(TintedColor(RGBColor(0xFF, 0xFF, 0xFF), -0.25), RGBColor(0xBF, 0xBF, 0xBF));
    EXPECT_EQ(TintedColor(RGBColor(0x12, 0x34, 0x56), 2), RGBColor(0x12, 0x34, 0x56)); // out of range: unchanged
}

} // namespace
