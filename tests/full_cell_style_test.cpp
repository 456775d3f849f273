// The full page's CSS of a cell format: alignment by value kind, rotation,
// wrapping, borders, fills with their pattern densities, fonts and exact
// colours.
#include <gtest/gtest.h>

#include "html/FullCellStyle.h"

namespace {

// FullCellStyle opens every result with these declarations for the default font. The helpers below
// check them and cut them off, so the expectations show only the layout part.
const std::string kDefaultFont = "font-family: \"Arial\"; font-size: 10pt; color: #000000; ";

// The declarations after the default font's.
std::string LayoutPart(const TXFRecord& xf, TCellValueKind kind, bool lineBreak = false,
                       const TXFExactColors* exact = nullptr)
{
    const TFontRecord font = TFontRecord::Default();
    // No exact colours are passed unless a test gives some, so borders and fills come from palette
    // indices.
    const std::string css = FullCellStyle({xf, font, TPalette::Default(), exact}, kind, lineBreak);
    // rfind at position 0 only matches a prefix, so this fails unless the style starts with the
    // default font's declarations.
    EXPECT_EQ(css.rfind(kDefaultFont, 0), 0u) << css;
    return css.substr(kDefaultFont.size());
}

// Fill returns only the background colour that FullFillColor derives, with the default font and
// palette.
std::string Fill(const TXFRecord& xf, const TXFExactColors* exact = nullptr)
{
    const TFontRecord font = TFontRecord::Default();
    return FullFillColor({xf, font, TPalette::Default(), exact});
}

TEST(FullCellStyleTest, GeneralAlignmentFollowsTheValueKind)
{
    using K = TCellValueKind;
    const struct {
        uint8_t HAlign;
        K Kind;
        uint8_t Expected;
    } cases[] = {
        {AlignGeneral, K::Number, AlignRight},  {AlignGeneral, K::Text, AlignLeft},
        {AlignGeneral, K::Empty, AlignLeft},    {AlignGeneral, K::Boolean, AlignCentre},
        {AlignGeneral, K::Error, AlignCentre},  {AlignLeft, K::Number, AlignLeft},
        {AlignRight, K::Text, AlignRight},      {AlignCentreAcross, K::Number, AlignCentreAcross},
        {AlignDistributed, K::Error, AlignDistributed}, {9, K::Number, AlignRight},
    };
    // General alignment resolves by value kind: numbers right, text and empty cells left, booleans
    // and errors centred. Any other alignment passes through unchanged. The case with code 9 and a
    // number expects AlignRight.
    for (const auto& c : cases)
        EXPECT_EQ(EffectiveHAlign(c.HAlign, c.Kind), c.Expected) << int(c.HAlign) << " kind " << int(c.Kind);

    EXPECT_EQ(ValueKindOf(TVariant()), K::Empty);
    EXPECT_EQ(ValueKindOf(TVariant::Double(1.5)), K::Number);
    // A date counts as a number, so under general alignment it sits right like any other number.
    EXPECT_EQ(ValueKindOf(TVariant::Date(45000)), K::Number);
    EXPECT_EQ(ValueKindOf(TVariant::Boolean(true)), K::Boolean);
    EXPECT_EQ(ValueKindOf(TVariant::Error(7)), K::Error);
}

TEST(FullCellStyleTest, DefaultFormatPerKind)
{
    const TXFRecord xf = TXFRecord::Default();
    EXPECT_EQ(LayoutPart(xf, TCellValueKind::Text), "text-align: left; vertical-align: bottom; white-space: pre; overflow: hidden;");
    EXPECT_EQ(LayoutPart(xf, TCellValueKind::Number), "text-align: right; vertical-align: bottom; white-space: pre; overflow: hidden;");
    EXPECT_EQ(LayoutPart(xf, TCellValueKind::Boolean), "text-align: center; vertical-align: bottom; white-space: pre; overflow: hidden;");
    // A line break in the value switches white-space from pre to pre-wrap and adds overflow-wrap.
    // This happens even though the format itself does not wrap.
    EXPECT_EQ(LayoutPart(xf, TCellValueKind::Text, true), "text-align: left; vertical-align: bottom; white-space: pre-wrap; overflow-wrap: anywhere; overflow: hidden;");
}

TEST(FullCellStyleTest, AlignmentsIndentsAndWrapping)
{
    const struct {
        uint8_t HAlign, VAlign, Indent, Wrap;
        const char* Expected;
    } cases[] = {
        {AlignLeft, 0, 0, 0, "text-align: left; vertical-align: top; white-space: pre;"},
        {AlignCentre, 1, 0, 0, "text-align: center; vertical-align: middle; white-space: pre;"},
        {AlignRight, 2, 0, 1, "text-align: right; vertical-align: bottom; white-space: pre-wrap; overflow-wrap: anywhere;"},
        {AlignFill, 2, 0, 0, "text-align: left; vertical-align: bottom; white-space: pre;"},
        {AlignJustify, 2, 0, 0, "text-align: justify; vertical-align: bottom; white-space: pre-wrap; overflow-wrap: anywhere;"},
        {AlignCentreAcross, 2, 0, 0, "text-align: center; vertical-align: bottom; white-space: pre;"},
        {AlignDistributed, 2, 0, 0, "text-align: justify; text-align-last: justify; vertical-align: bottom; white-space: pre-wrap; overflow-wrap: anywhere;"},
        // Vertical justify and distributed start at the top and wrap.
        {AlignLeft, 3, 0, 0, "text-align: left; vertical-align: top; white-space: pre-wrap; overflow-wrap: anywhere;"},
        {AlignLeft, 4, 0, 0, "text-align: left; vertical-align: top; white-space: pre-wrap; overflow-wrap: anywhere;"},
        // Indents pad the side the alignment points to, 9 px a level.
        {AlignLeft, 2, 1, 0, "text-align: left; vertical-align: bottom; padding-left: 11px; white-space: pre;"},
        {AlignRight, 2, 3, 0, "text-align: right; vertical-align: bottom; padding-right: 29px; white-space: pre;"},
        {AlignDistributed, 2, 2, 0, "text-align: justify; text-align-last: justify; vertical-align: bottom; padding-left: 20px; padding-right: 20px; white-space: pre-wrap; overflow-wrap: anywhere;"},
        {AlignCentre, 2, 2, 0, "text-align: center; vertical-align: bottom; white-space: pre;"},
    };
    for (const auto& c : cases) {
        TXFRecord xf = TXFRecord::Default();
        xf.HAlign = c.HAlign;
        xf.VAlign = c.VAlign;
        xf.Indent = c.Indent;
        xf.WrapText = c.Wrap;
        // Indent padding is 9 px a level plus 2, as the cases show: 1 level gives 11px, 2 give
        // 20px and 3 give 29px. Distributed pads both sides, while centred text takes no padding
        // at all.
        EXPECT_EQ(LayoutPart(xf, TCellValueKind::Text), std::string(c.Expected) + " overflow: hidden;")
            << "align " << int(c.HAlign) << "/" << int(c.VAlign) << " indent " << int(c.Indent);
        // WrapsText must agree with the CSS. It is true exactly where the expected declarations
        // contain pre-wrap, which covers justify, distributed and vertical codes 3 and 4 without
        // WrapText set.
        EXPECT_EQ(WrapsText(xf), std::string(c.Expected).find("pre-wrap") != std::string::npos);
    }
}

TEST(FullCellStyleTest, RotationAndScriptGoOnTheTextBox)
{
    const struct {
        uint8_t Rotation;
        const char* Expected;
    } cases[] = {
        {0, ""},
        {1, "display: inline-block; transform: rotate(-1deg);"},
        {45, "display: inline-block; transform: rotate(-45deg);"},
        {90, "display: inline-block; transform: rotate(-90deg);"},
        {91, "display: inline-block; transform: rotate(1deg);"},
        {135, "display: inline-block; transform: rotate(45deg);"},
        {180, "display: inline-block; transform: rotate(90deg);"},
        {181, ""},
        {255, "display: inline-block; writing-mode: vertical-rl; text-orientation: upright;"},
    };
    const TFontRecord font = TFontRecord::Default();
    for (const auto& c : cases) {
        TXFRecord xf = TXFRecord::Default();
        xf.Rotation = c.Rotation;
        // Rotations 1..90 turn anticlockwise and come out as negative degrees. Rotations 91..180
        // turn clockwise by the rotation minus 90, so 91 gives 1deg and 135 gives 45deg. Zero and
        // 181 give no box style, and 255 stacks the letters upright.
        EXPECT_EQ(FullTextBoxStyle({xf, font, TPalette::Default()}), c.Expected) << int(c.Rotation);
    }
    TFontRecord raised = TFontRecord::Default();
    raised.Script = 1;
    // Font script 1 raises and 2 lowers the text. Both go on the text box with a smaller size, not
    // on the cell.
    EXPECT_EQ(FullTextBoxStyle({TXFRecord::Default(), raised, TPalette::Default()}),
              "vertical-align: super; font-size: smaller;");
    raised.Script = 2;
    EXPECT_EQ(FullTextBoxStyle({TXFRecord::Default(), raised, TPalette::Default()}),
              "vertical-align: sub; font-size: smaller;");
}

TEST(FullCellStyleTest, BorderLinesKeepTheirWidthsAndStyles)
{
    const char* expected[16] = {
        "",                        // none
        "1px solid #000000",       // thin
        "2px solid #000000",       // medium
        "1px dashed #000000",      // dashed
        "1px dotted #000000",      // dotted
        "3px solid #000000",       // thick
        "3px double #000000",      // double
        "1px dotted #000000",      // hair
        "2px dashed #000000",      // medium dashed
        "1px dashed #000000",      // dash-dot
        "2px dashed #000000",      // medium dash-dot
        "1px dashed #000000",      // dash-dot-dot
        "2px dashed #000000",      // medium dash-dot-dot
        "2px dashed #000000",      // slanted dash-dot
        "", "",                    // unused codes
    };
    const TFontRecord font = TFontRecord::Default();
    // Style codes 0 to 15 are tried on the top border with automatic colours, which come out
    // black. Codes 14 and 15 give no border, like code 0.
    for (uint8_t style = 0; style < 16; ++style) {
        TXFRecord xf = TXFRecord::Default(); // automatic border colours
        xf.BorderStyle[BorderTop] = style;
        EXPECT_EQ(FullBorderValue({xf, font, TPalette::Default()}, BorderTop), expected[style]) << int(style);
    }

    TXFRecord xf = TXFRecord::Default();
    xf.BorderStyle[BorderLeft] = 2;
    xf.BorderColor[BorderLeft] = 3; // red
    xf.BorderStyle[BorderBottom] = 6;
    xf.BorderColor[BorderBottom] = 5; // blue
    // Palette index 3 gives red and index 5 gives blue. The border declarations follow overflow
    // and list the bottom side before the left side.
    EXPECT_EQ(LayoutPart(xf, TCellValueKind::Empty),
              "text-align: left; vertical-align: bottom; white-space: pre; overflow: hidden; "
              "border-bottom: 3px double #0000FF; border-left: 2px solid #FF0000;");
    TXFExactColors exact;
    exact.Set(TXFExactColors::Left, RGBColor(0x12, 0x34, 0x56));
    // An exact colour for the left side overrides that side's palette index only; the bottom
    // border keeps its palette blue.
    EXPECT_EQ(FullBorderValue({xf, TFontRecord::Default(), TPalette::Default(), &exact}, BorderLeft),
              "2px solid #123456");
    EXPECT_EQ(FullBorderValue({xf, TFontRecord::Default(), TPalette::Default(), &exact}, BorderBottom),
              "3px double #0000FF");
    // BorderAll is not a single side, so no border value is produced for it.
    EXPECT_EQ(FullBorderValue({xf, TFontRecord::Default(), TPalette::Default()}, BorderAll), "");
}

TEST(FullCellStyleTest, PatternDensities)
{
    const int expected[19] = {0, 100, 50, 75, 25, 50, 50, 50, 50, 50, 75, 25, 25, 25, 25, 44, 44, 13, 6};
    // Densities are whole percentages, so 12.5 % appears as 13 and 6.25 % as 6. Codes 19 and 63,
    // past the last pattern, give 0.
    for (uint8_t pattern = 0; pattern < 19; ++pattern)
        EXPECT_EQ(FillPatternDensity(pattern), expected[pattern]) << int(pattern);
    EXPECT_EQ(FillPatternDensity(19), 0);
    EXPECT_EQ(FillPatternDensity(63), 0);
}

TEST(FullCellStyleTest, FillsBlendThePatternWithTheBackground)
{
    // Model colours as the reader sets them (SetFileFill): the file's
    // foreground is the fill colour of a solid fill and the pattern colour
    // of every other pattern.
    const struct {
        uint8_t Pattern;
        uint16_t ForeIcv, BackIcv;
        const char* Expected;
    } cases[] = {
        {0, 10, 9, ""},               // no pattern: no fill, whatever the colours
        {1, 10, 9, "#FF0000"},        // solid red
        {1, 64, 65, "#000000"},       // solid in the automatic pattern colour
        {2, 8, 9, "#808080"},         // 50 % black on white
        {2, 64, 65, "#808080"},       // 50 % automatic: black on white
        {3, 8, 9, "#404040"},         // 75 % black on white
        {4, 10, 9, "#FFBFBF"},        // 25 % red on white
        {17, 8, 9, "#DEDEDE"},        // 12.5 % grey
        {18, 8, 9, "#F0F0F0"},        // 6.25 % grey
        {5, 10, 13, "#FF8000"},       // stripes: red on yellow, half and half
    };
    for (const auto& c : cases) {
        TXFRecord xf = TXFRecord::Default();
        SetFileFill(xf, c.Pattern, c.ForeIcv, c.BackIcv);
        // Each fill colour is the pattern colour times the density plus the background times the
        // rest, rounded. For 25 % red on white, green is 255 × 0.75 = 191.25, giving BF. For code
        // 17 at density 13, 255 × 0.87 = 221.85 gives DE. Indices 64 and 65 act as black and
        // white.
        EXPECT_EQ(Fill(xf), c.Expected) << "pattern " << int(c.Pattern);
    }

    TXFRecord solid = TXFRecord::Default();
    SetFileFill(solid, 1, 10, 65);
    TXFExactColors exact;
    exact.Set(TXFExactColors::Fore, RGBColor(0xFE, 0xDC, 0xBA));
    // For a solid fill the exact foreground replaces palette index 10 outright.
    EXPECT_EQ(Fill(solid, &exact), "#FEDCBA");
    TXFRecord grey = TXFRecord::Default();
    SetFileFill(grey, 2, 8, 9);
    exact.Set(TXFExactColors::Back, RGBColor(0x00, 0x00, 0xFF));
    // Channels are rounded after adding both halves. Blue is 0xBA/2 + 0xFF/2 = 93 + 127.5 = 220.5,
    // which shows as DD.
    EXPECT_EQ(Fill(grey, &exact), "#7F6EDD"); // half of FEDCBA, half of 0000FF
    // The exact fill colour reaches the full cell style as its background-color, after the layout
    // declarations.
    EXPECT_EQ(LayoutPart(solid, TCellValueKind::Text, false, &exact),
              "text-align: left; vertical-align: bottom; white-space: pre; overflow: hidden; background-color: #FEDCBA;");
}

TEST(FullCellStyleTest, FontDeclarations)
{
    TFontRecord font = TFontRecord::Default();
    font.SetName(u"Times New Roman");
    font.Size = 12;
    font.ColorIndex = 3;
    // The size is written in points, and the colour comes from palette index 3 unless an exact
    // colour is passed. An exact colour replaces the index, as the next check shows.
    EXPECT_EQ(FullFontStyle(font, TPalette::Default()),
              "font-family: \"Times New Roman\"; font-size: 12pt; color: #FF0000;");
    const TColor exact = RGBColor(1, 2, 3);
    EXPECT_EQ(FullFontStyle(font, TPalette::Default(), &exact),
              "font-family: \"Times New Roman\"; font-size: 12pt; color: #010203;");

    const struct {
        uint8_t Bold, Italic, UnderlineKind, StrikeOut, Script;
        const char* Expected;
    } cases[] = {
        {1, 0, 0, 0, 0, "font-weight: bold;"},
        {0, 1, 0, 0, 0, "font-style: italic;"},
        {0, 0, 1, 0, 0, "text-decoration: underline;"},
        {0, 0, 2, 0, 0, "text-decoration: underline double;"},
        {0, 0, 0x21, 0, 0, "text-decoration: underline; text-underline-offset: 0.3em;"},
        {0, 0, 0x22, 0, 0, "text-decoration: underline double; text-underline-offset: 0.3em;"},
        {0, 0, 0, 1, 0, "text-decoration: line-through;"},
        {0, 0, 1, 1, 0, "text-decoration: underline line-through;"},
        {0, 0, 0, 0, 1, "vertical-align: super; font-size: smaller;"},
        {1, 1, 0, 0, 2, "font-weight: bold; font-style: italic; vertical-align: sub; font-size: smaller;"},
    };
    // Each flag appends its own declarations after the default font ones. Underline codes 0x21 and
    // 0x22 add an offset below the text, and underline and strike-through share one
    // text-decoration.
    for (const auto& c : cases) {
        TFontRecord f = TFontRecord::Default();
        f.Bold = c.Bold;
        f.Italic = c.Italic;
        f.UnderlineKind = c.UnderlineKind;
        // Underline is set alongside UnderlineKind so the flag and the kind never disagree in a
        // case.
        f.Underline = c.UnderlineKind != 0;
        f.StrikeOut = c.StrikeOut;
        f.Script = c.Script;
        EXPECT_EQ(FullFontStyle(f, TPalette::Default()), kDefaultFont + c.Expected) << c.Expected;
    }

    // The cell keeps super-/subscript off its own declarations (the text box has it).
    TFontRecord raised = TFontRecord::Default();
    raised.Script = 1;
    raised.SetName(u"");
    // With an empty font name the font-family declaration is left out entirely, and the expected
    // style starts at font-size.
    EXPECT_EQ(FullCellStyle({TXFRecord::Default(), raised, TPalette::Default()}, TCellValueKind::Text),
              "font-size: 10pt; color: #000000; text-align: left; vertical-align: bottom; white-space: pre; "
              "overflow: hidden;");
}

TEST(FullCellStyleTest, FontNamesFromTheFileAreEscaped)
{
    const struct {
        const char* Name;
        const char* Expected;
    } cases[] = {
        {"Arial", "\"Arial\""},
        {"MS \xEF\xBC\xB0Gothic", "\"MS \xEF\xBC\xB0Gothic\""}, // UTF-8 passes through
        {"a\"b", "\"a\\22 b\""},
        {"a\\b", "\"a\\5C b\""},
        {"</style><script>", "\"\\3C /style\\3E \\3C script\\3E \""},
        {"x;}\ny{", "\"x;}\\A y{\""},
        {"it's & co", "\"it\\27 s \\26  co\""},
    };
    // Quote, backslash, angle brackets, newline, apostrophe and ampersand become CSS hex escapes
    // ended by a space, so a name cannot close its quoted string or the style element. That ending
    // space explains the two spaces after \26 in "it\27 s \26  co". Semicolons, braces and UTF-8
    // stay as they are inside the quotes.
    for (const auto& c : cases) EXPECT_EQ(CSSFontNameLiteral(c.Name), c.Expected) << c.Name;
}

} // namespace
