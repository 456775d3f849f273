// The full display text: every section of a number format, conditions,
// colours, fills, paddings, fractional seconds and negative dates.
#include <gtest/gtest.h>

#include <limits>

#include "platform/CodePage.h"
#include "styles/FullDisplay.h"
#include "styles/XLSFormatStr.h"

namespace {

TFullDisplay Full(const char* format, const TVariant& value, uint16_t code = 164, bool date1904 = false)
{
    return FullDisplayText(TNumberFormat{code, format}, value, LocaleEnUS(), date1904, TPalette::Default());
}

std::string Shown(const char* format, const TVariant& value, uint16_t code = 164)
{
    return WideToUtf8(Full(format, value, code).Text);
}

struct TCase {
    const char* Format;
    double Value;
    const char* Text;
};

void ExpectTexts(const std::vector<TCase>& cases)
{
    for (const TCase& c : cases) EXPECT_EQ(Shown(c.Format, TVariant::Double(c.Value)), c.Text) << c.Format << " " << c.Value;
}

} // namespace

// Without conditions: positive (and zero with one or two sections),
// negative without its sign, zero; an empty section shows nothing.
TEST(FullDisplay, SectionsBySign)
{
    ExpectTexts({
        {"0.0", -2, "-2.0"},
        {"0.0;(0.0)", -2, "(2.0)"}, {"0.0;(0.0)", 0, "0.0"}, {"0;-0", 0, "0"},
        {"0;(0);\"zero\"", 0, "zero"}, {"0;(0);\"zero\"", -0.4, "(0)"}, {"0;(0);\"zero\"", 3, "3"},
        {"0;;\"z\"", -5, ""}, {"0;\"neg\";", 0, ""},
        {"0;0;0;\"t\"@", -5, "5"},
        {"#,##0.00_);(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00_);(#,##0.00)", 1234.5, "1,234.50 "},
        {"\"x\"General", -5, "-x5"}, {"General;\"neg\"General", -5, "neg5"}, {"GENERAL", 0.5, "0.5"},
        {"0.0%;(0.0%)", -0.125, "(12.5%)"},
        {"@", 12.5, "12.5"},
    });
}

// Conditions choose the section as a spreadsheet does: the first that holds,
// a third section for the rest, the general form when two conditional
// sections leave a value out; a negative shows its sign except in a section
// for negatives ("[<0]", the second and third).
TEST(FullDisplay, Conditions)
{
    ExpectTexts({
        {"[<=999]000;000-00", 23464, "234-64"}, {"[<=999]000;000-00", 12, "012"}, {"[<=999]000;000-00", -5, "-005"},
        {"[>=100]\"big\"0;[<0]\"neg\"0;\"mid\"0", 150, "big150"},
        {"[>=100]\"big\"0;[<0]\"neg\"0;\"mid\"0", -7, "neg7"},
        {"[>=100]\"big\"0;[<0]\"neg\"0;\"mid\"0", 7, "mid7"},
        {"[>=100]\"big\"0;[<0]\"neg\"0", 7, "7"},
        {"[>100]0;[<-100]0", -500, "500"}, {"[>100]0;[<-100]0", -5, "5"},
        {"[<0]\"n\"0;\"p\"0", -3, "n3"}, {"[<0]\"n\"0;\"p\"0", 3, "p3"},
        {"[=0]\"z\";0", 0, "z"}, {"[=0]\"z\";0", -4, "4"},
        {"[<>50]0.0;\"fifty\"", 50, "fifty"}, {"[<>50]0.0;\"fifty\"", -7, "-7.0"},
        {"[Red][<-25]General;[Blue][>25]General;[Green]General", 50, "50"},
        {"[Red][<-25]General;[Blue][>25]General;[Green]General", -50, "-50"},
        {"[Red][<-25]General;[Blue][>25]General;[Green]General", 5, "5"},
        {"[<1E3]0;0.0", 2000, "2000.0"},
    });
}

TEST(FullDisplay, ColoursOfTheChosenSection)
{
    struct {
        const char* Format;
        double Value;
        bool HasColor;
        TColor Color;
    } cases[] = {
        {"0;[Red](0)", -3, true, RGBColor(0xFF, 0, 0)},
        {"0;[Red](0)", 3, false, 0},
        {"[Blue][>25]0;[Green]0", 30, true, RGBColor(0, 0, 0xFF)},
        {"[Blue][>25]0;[Green]0", 3, true, RGBColor(0, 0xFF, 0)},
        {"[color10]0", 1, true, RGBColor(0, 0x80, 0)},
        {"[Color57]0", 1, false, 0},
        {"[MAGENTA]0", 1, true, RGBColor(0xFF, 0, 0xFF)},
    };
    for (const auto& c : cases) {
        const TFullDisplay d = Full(c.Format, TVariant::Double(c.Value));
        EXPECT_EQ(d.HasColor, c.HasColor) << c.Format << " " << c.Value;
        if (c.HasColor) {
            EXPECT_EQ(d.Color, c.Color) << c.Format << " " << c.Value;
        }
    }
    // [ColorN] follows the workbook's palette.
    TPalette palette;
    palette.SetColor(10, RGBColor(1, 2, 3));
    const TFullDisplay d = FullDisplayText(TNumberFormat{164, "[Color10]0"}, TVariant::Double(1), LocaleEnUS(), false, palette);
    EXPECT_EQ(d.Color, RGBColor(1, 2, 3));
}

// "*x" fills the column with x at its place, at least once; "_x" is a space
// that keeps the width of x.
TEST(FullDisplay, FillsAndPaddings)
{
    const TFullDisplay accounting = Full("_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)", TVariant::Double(0), 44);
    EXPECT_EQ(WideToUtf8(accounting.Text), " $- ");
    EXPECT_EQ(WideToUtf8(accounting.Filled(3)), " $   - ");
    ASSERT_EQ(accounting.Paddings.size(), 2u);
    EXPECT_EQ(accounting.Paddings[0].At, 0u);
    EXPECT_EQ(accounting.Paddings[0].Width, u'(');
    EXPECT_EQ(accounting.Paddings[1].At, 3u);
    EXPECT_EQ(accounting.Paddings[1].Width, u')');
    EXPECT_EQ(accounting.Fill, u' ');
    EXPECT_EQ(accounting.FillAt, 2u);

    const TFullDisplay dots = Full("0*.", TVariant::Double(7));
    EXPECT_EQ(WideToUtf8(dots.Text), "7");
    EXPECT_EQ(WideToUtf8(dots.Filled(0)), "7.");
    EXPECT_EQ(WideToUtf8(dots.Filled(4)), "7....");
    // only the first fill counts; an escaped or quoted "*" is text
    EXPECT_EQ(WideToUtf8(Full("*-0*x", TVariant::Double(7)).Filled(2)), "--7");
    EXPECT_EQ(WideToUtf8(Full("\\*0\"*\"", TVariant::Double(7)).Filled(2)), "*7*");
    EXPECT_FALSE(Full("\\*0", TVariant::Double(7)).HasFill());
    // a text through the text section with its decorations
    const TFullDisplay text = Full("0;0;0;[Blue]_(\"<\"@\">\"*~", TVariant::Wide(u"Wert"));
    EXPECT_EQ(WideToUtf8(text.Filled(1)), " <Wert>~");
    EXPECT_TRUE(text.HasColor);
    // without a text section a text shows as it is
    EXPECT_EQ(WideToUtf8(Full("0.00;[Red]-0.00", TVariant::Wide(u"Wert")).Text), "Wert");
    EXPECT_EQ(WideToUtf8(Full("\"Name: \"@", TVariant::Wide(u"Wert")).Text), "Name: Wert");
}

// Fractional seconds, elapsed times with fractions, the letter case of
// A/P, negative values under date formats and the locale's built-in dates.
TEST(FullDisplay, DatesAndTimes)
{
    struct {
        const char* Format;
        double Serial;
        const char* Text;
        uint16_t Code = 164;
    } cases[] = {
        {"mm:ss.0", 0.0006, "00:51.8"},
        {"mm:ss.0", 0.0006, "00:51.8", 47},
        {"mm:ss.0;@", 0.0006, "00:51.8"},
        {"[h]:mm:ss.00", 1.23456, "29:37:45.98"},
        {"hh:mm:ss.000", 0.123456789, "02:57:46.667"},
        {"[s].0", 0.0001, "8.6"},
        {"h:mm a/p", 0.7, "4:48 p"}, {"h:mm A/P", 0.2, "4:48 A"},
        {"h:mm", -1.2, "########"}, {"dd/mm/yyyy", -3, "########"},
        {"[h]:mm", -1.2, "-28:48"},
        {"mm/dd/yy", 23459, "3/23/1964", 14},
        {"m/d/yy h:mm", 23464.0416666667, "3/28/1964 1:00", 22},
        {"yyyy\\-mm\\-d\\Thh:mm:ss.000", 1.5, "1900-01-1T12:00:00.000"},
        {"[Red]dd.mm.yyyy;[Blue]0", -2, "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.Format, TVariant::Double(c.Serial), c.Code), c.Text) << c.Format << " " << c.Serial;
    // built-ins the file leaves alone show as a spreadsheet shows them;
    // a text the file gave them holds
    EXPECT_EQ(Shown("(#,##0_);(#,##0)", TVariant::Double(123456.12), 37), "123,456 ");
    EXPECT_EQ(Shown("($#,##0.00_);[Red]($#,##0.00)", TVariant::Double(-5), 8), "($5.00)");
    EXPECT_EQ(Shown("dd-mmm", TVariant::Double(45658), 16), "1-Jan");
    EXPECT_EQ(Shown("0.0", TVariant::Double(2), 37), "2.0");
    // a date value of the reader counts as its serial
    EXPECT_EQ(Shown("[<1]\"time\";yyyy-mm-dd", TVariant::Date(45658)), "2025-01-01");
    EXPECT_EQ(WideToUtf8(Full("yyyy-mm-dd", TVariant::Double(0), 164, true).Text), "1904-01-01");
}

TEST(FullDisplay, OtherValuesShowAsTheyAre)
{
    EXPECT_EQ(Shown("0.00;[Red]-0.00;\"z\";\"t\"", TVariant::Boolean(true)), "TRUE");
    EXPECT_EQ(Shown("0.00;[Red]-0.00;\"z\";\"t\"", TVariant::Error(0x07)), "#DIV/0!");
    EXPECT_EQ(Shown("0.00", TVariant()), "");
    EXPECT_EQ(Shown("", TVariant::Double(2.5)), "2.5");
    EXPECT_EQ(Shown(std::string(300, '0').c_str(), TVariant::Double(2.5)), "2.5");
}

// A format made ready once shows what FullDisplayText shows; its UTF-8 form
// takes only plain ASCII numbers (no fill, paddings or foreign characters)
// past the UTF-16 text, and leaves the others to Text.
TEST(FullDisplay, PreparedFormatAndUtf8Text)
{
    struct TUtf8Case {
        TNumberFormat Format;
        TVariant Value;
        bool Plain;
    };
    const std::vector<TUtf8Case> cases = {
        {{4, "#,##0.00"}, TVariant::Double(13436.42), true},
        {{10, "0.00%"}, TVariant::Double(0.2551), true},
        {{14, "m/d/yy"}, TVariant::Date(36535), true},
        {{164, "[Red]0.0;(0.0)"}, TVariant::Double(-2), true},
        {{164, "0 \"\xE2\x82\xAC\""}, TVariant::Double(5), false},          // 8-bit bytes beyond ASCII
        {{164, "0 \x10", u"\u20AC"}, TVariant::Double(5), false},          // a foreign character
        {{44, "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)"}, TVariant::Double(1), false},
        {{164, "0*."}, TVariant::Double(7), false},
        {{0, "General"}, TVariant::Double(std::numeric_limits<double>::infinity()), true},
        {{164, "@"}, TVariant::String("text"), false},
    };
    for (const TUtf8Case& c : cases) {
        const TFullDisplay expected = FullDisplayText(c.Format, c.Value, LocaleEnUS(), false, TPalette::Default());
        const TFullDisplayFormat prepared(c.Format, LocaleEnUS());
        TFullDisplay display;
        FullDisplayText(prepared, c.Value, LocaleEnUS(), false, TPalette::Default(), display);
        EXPECT_EQ(display.Text, expected.Text) << c.Format.Format;
        EXPECT_EQ(display.Paddings.size(), expected.Paddings.size()) << c.Format.Format;
        EXPECT_EQ(display.FillAt, expected.FillAt) << c.Format.Format;

        std::string utf8 = "kept:";
        const bool plain = FullDisplayUtf8(prepared, c.Value, LocaleEnUS(), false, TPalette::Default(), display, utf8);
        EXPECT_EQ(plain, c.Plain) << c.Format.Format;
        EXPECT_EQ(display.HasColor, expected.HasColor) << c.Format.Format;
        EXPECT_EQ(display.Color, expected.Color) << c.Format.Format;
        if (plain) {
            EXPECT_EQ(utf8, "kept:" + WideToUtf8(expected.Text)) << c.Format.Format;
            EXPECT_TRUE(display.Text.empty()) << c.Format.Format;
        } else {
            EXPECT_EQ(utf8, "kept:") << c.Format.Format;
            EXPECT_EQ(display.Text, expected.Text) << c.Format.Format;
        }
    }
}
