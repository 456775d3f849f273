#include "html/FullCellStyle.h"

#include <cstdio>

#include "html/CellStyle.h"
#include "platform/CodePage.h"

namespace {

// How the full page draws a line style (BIFF8 codes 0..15): none, thin,
// medium, dashed, dotted, thick, double, hair, medium dashed, dash-dot,
// medium dash-dot, dash-dot-dot, medium dash-dot-dot, slanted dash-dot, and
// two unused codes. CSS has no dash-dot: those are dashed.
struct TFullLine {
    int Width;
    const char* Keyword;
};
constexpr TFullLine kFullLines[16] = {
    {0, nullptr},   {1, "solid"},  {2, "solid"},  {1, "dashed"}, {1, "dotted"}, {3, "solid"},
    {3, "double"},  {1, "dotted"}, {2, "dashed"}, {1, "dashed"}, {2, "dashed"}, {1, "dashed"},
    {2, "dashed"},  {2, "dashed"}, {0, nullptr},  {0, nullptr},
};

// The share of the pattern colour in percent, by fill pattern: none, solid,
// 50 %, 75 % and 25 % grey, the thick stripes (horizontal, vertical,
// reverse diagonal, diagonal), diagonal crosshatch, thick diagonal
// crosshatch, the thin stripes (horizontal, vertical, reverse diagonal,
// diagonal), thin horizontal and thin diagonal crosshatch, 12.5 % and
// 6.25 % grey. Stripes and crosshatches count the inked share of their
// 4 x 4 or 8 x 8 tile.
constexpr int kPatternDensity[19] = {0, 100, 50, 75, 25, 50, 50, 50, 50, 50, 75, 25, 25, 25, 25, 44, 44, 13, 6};

// The automatic colours as a sheet draws them: the window text black, the
// window white.
TColor DrawnColor(const TPalette& palette, uint8_t index)
{
    if (index == AutoForegroundColor) return RGBColor(0, 0, 0);
    if (index == AutoBackgroundColor) return RGBColor(0xFF, 0xFF, 0xFF);
    return palette.Color(index);
}

TColor ExactOr(const TXFExactColors* exact, TXFExactColors::TSlot slot, TColor fallback)
{
    return exact && exact->Has(slot) ? exact->Get(slot) : fallback;
}

uint8_t Mix(uint8_t ink, uint8_t back, int percent)
{
    return static_cast<uint8_t>((ink * percent + back * (100 - percent) + 50) / 100);
}

void Add(std::string& css, const std::string& declaration)
{
    if (!css.empty()) css += ' ';
    css += declaration;
}

std::string Px(int px) { return std::to_string(px) + "px"; }

// Family, size, colour, weight, style and decorations of a font.
void AddFont(std::string& css, const TFontRecord& font, const TPalette& palette, const TColor* exactText)
{
    const std::u16string name = font.Name();
    if (!name.empty()) Add(css, "font-family: " + CSSFontNameLiteral(WideToUtf8(name)) + ";");
    Add(css, "font-size: " + std::to_string(font.Size) + "pt;");
    Add(css, "color: " + CSSColor(exactText ? *exactText : palette.Color(font.ColorIndex)) + ";");
    if (font.Bold) Add(css, "font-weight: bold;");
    if (font.Italic) Add(css, "font-style: italic;");
    std::string lines;
    if (font.Underline) lines = "underline";
    if (font.StrikeOut) lines += lines.empty() ? "line-through" : " line-through";
    if (font.Underline && (font.UnderlineKind == 2 || font.UnderlineKind == 0x22)) lines += " double";
    if (!lines.empty()) Add(css, "text-decoration: " + lines + ";");
    // Accounting underlines sit lower, below the descenders.
    if (font.Underline && (font.UnderlineKind == 0x21 || font.UnderlineKind == 0x22))
        Add(css, "text-underline-offset: 0.3em;");
}

void AddScript(std::string& css, const TFontRecord& font)
{
    if (font.Script == 1) Add(css, "vertical-align: super; font-size: smaller;");
    if (font.Script == 2) Add(css, "vertical-align: sub; font-size: smaller;");
}

const char* TextAlignOf(uint8_t align)
{
    switch (align) {
    case AlignCentre:
    case AlignCentreAcross: return "center";
    case AlignRight: return "right";
    case AlignJustify:
    case AlignDistributed: return "justify";
    default: return "left";
    }
}

const char* VerticalAlignOf(uint8_t align)
{
    switch (align) {
    case 1: return "middle";
    case 2: return "bottom";
    default: return "top"; // top, and justify and distributed, whose lines start at the top
    }
}

// Indent levels as padding on the side the alignment points to.
void AddPadding(std::string& css, uint8_t align, uint8_t indent)
{
    if (indent == 0) return;
    const std::string padded = Px(CellPaddingPx + IndentLevelPx * indent);
    if (align == AlignLeft || align == AlignDistributed) Add(css, "padding-left: " + padded + ";");
    if (align == AlignRight || align == AlignDistributed) Add(css, "padding-right: " + padded + ";");
}

} // namespace

TCellValueKind ValueKindOf(const TVariant& value)
{
    if (value.IsEmpty()) return TCellValueKind::Empty;
    if (value.IsNumeric()) return TCellValueKind::Number;
    if (value.IsBoolean()) return TCellValueKind::Boolean;
    if (value.IsError()) return TCellValueKind::Error;
    return TCellValueKind::Text;
}

uint8_t EffectiveHAlign(uint8_t hAlign, TCellValueKind kind)
{
    if (hAlign != AlignGeneral && hAlign <= AlignDistributed) return hAlign;
    switch (kind) {
    case TCellValueKind::Number: return AlignRight;
    case TCellValueKind::Boolean:
    case TCellValueKind::Error: return AlignCentre;
    default: return AlignLeft;
    }
}

bool WrapsText(const TXFRecord& xf, bool textHasLineBreak)
{
    return xf.WrapText || textHasLineBreak || xf.HAlign == AlignJustify || xf.HAlign == AlignDistributed ||
           xf.VAlign == 3 || xf.VAlign == 4;
}

int FillPatternDensity(uint8_t pattern) { return pattern < 19 ? kPatternDensity[pattern] : 0; }

std::string FullFillColor(const TFullCellFormat& format)
{
    const TXFRecord& xf = format.XF;
    const int density = FillPatternDensity(xf.FillPattern);
    if (density == 0) return "";
    // The model keeps the solid pattern's colour as the fill colour, every
    // other pattern's ink as the pattern colour (SetFileFill).
    const bool solid = xf.FillPattern == 1;
    const TColor ink = ExactOr(format.Exact, TXFExactColors::Fore,
                               DrawnColor(format.Palette, solid ? xf.FillColor : xf.PatternColor));
    if (solid) return CSSColor(ink);
    const TColor back = ExactOr(format.Exact, TXFExactColors::Back, DrawnColor(format.Palette, xf.FillColor));
    return CSSColor(RGBColor(Mix(RedOf(ink), RedOf(back), density), Mix(GreenOf(ink), GreenOf(back), density),
                             Mix(BlueOf(ink), BlueOf(back), density)));
}

std::string FullBorderValue(const TFullCellFormat& format, int side)
{
    if (side < BorderLeft || side > BorderBottom) return "";
    const TFullLine& line = kFullLines[format.XF.BorderStyle[side] & 0x0F];
    if (!line.Keyword) return "";
    static constexpr TXFExactColors::TSlot kSlots[4] = {TXFExactColors::Left, TXFExactColors::Right,
                                                         TXFExactColors::Top, TXFExactColors::Bottom};
    // An automatic line colour is black, whichever automatic colour it names.
    const uint8_t index = format.XF.BorderColor[side];
    const TColor palette = index == AutoBackgroundColor ? RGBColor(0, 0, 0) : DrawnColor(format.Palette, index);
    return Px(line.Width) + " " + line.Keyword + " " + CSSColor(ExactOr(format.Exact, kSlots[side], palette));
}

std::string FullFontStyle(const TFontRecord& font, const TPalette& palette, const TColor* exactText)
{
    std::string css;
    AddFont(css, font, palette, exactText);
    AddScript(css, font);
    return css;
}

std::string FullCellStyle(const TFullCellFormat& format, TCellValueKind kind, bool textHasLineBreak)
{
    const TXFRecord& xf = format.XF;
    std::string css;
    const bool exactText = format.Exact && format.Exact->Has(TXFExactColors::Text);
    const TColor text = exactText ? format.Exact->Get(TXFExactColors::Text) : 0;
    AddFont(css, format.Font, format.Palette, exactText ? &text : nullptr);

    const uint8_t align = EffectiveHAlign(xf.HAlign, kind);
    Add(css, std::string("text-align: ") + TextAlignOf(align) + ";");
    if (align == AlignDistributed) Add(css, "text-align-last: justify;");
    Add(css, std::string("vertical-align: ") + VerticalAlignOf(xf.VAlign) + ";");
    AddPadding(css, align, xf.Indent);
    Add(css, WrapsText(xf, textHasLineBreak) ? "white-space: pre-wrap; overflow-wrap: anywhere;" : "white-space: pre;");
    Add(css, "overflow: hidden;");

    const std::string fill = FullFillColor(format);
    if (!fill.empty()) Add(css, "background-color: " + fill + ";");
    static const struct {
        int Side;
        const char* Word;
    } kSides[] = {{BorderTop, "top"}, {BorderRight, "right"}, {BorderBottom, "bottom"}, {BorderLeft, "left"}};
    for (const auto& side : kSides) {
        const std::string value = FullBorderValue(format, side.Side);
        if (!value.empty()) Add(css, std::string("border-") + side.Word + ": " + value + ";");
    }
    return css;
}

std::string FullTextBoxStyle(const TFullCellFormat& format)
{
    std::string css;
    const uint8_t rotation = format.XF.Rotation;
    if (rotation == 255) {
        Add(css, "display: inline-block; writing-mode: vertical-rl; text-orientation: upright;");
    } else if (rotation >= 1 && rotation <= 180) {
        // 1-90 turn counter-clockwise, 91-180 clockwise by (rotation - 90).
        const int degrees = rotation <= 90 ? -rotation : rotation - 90;
        Add(css, "display: inline-block; transform: rotate(" + std::to_string(degrees) + "deg);");
    }
    AddScript(css, format.Font);
    return css;
}

std::string CSSFontNameLiteral(const std::string& utf8Name)
{
    std::string literal = "\"";
    for (unsigned char c : utf8Name) {
        // Quotes and backslashes end or escape the string; control
        // characters and markup characters are written as CSS escapes, so
        // the name can stand in a style element and in a style attribute.
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || c == '\'') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%X ", c);
            literal += escape;
        } else {
            literal += char(c);
        }
    }
    return literal + "\"";
}
