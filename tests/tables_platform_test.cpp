/*
 * Checks the conversions between UTF-16 text and byte encodings, and the pixel, point and
 * character-width arithmetic of the screen metrics. WideToAnsi and AnsiToWide map to and from
 * Windows-1252, UTF-8 reading replaces each bad sequence with U+FFFD, and TCodePage objects read
 * the other code pages. SetScreenResolution changes what ScreenMetrics and the conversions return
 * afterwards, so its test sets 96 again before it ends.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ScreenMetrics.h"

TEST(CodePage, WideToAnsiShowsWhatWindows1252Can)
{
    EXPECT_EQ(WideToAnsi(u"Abc"), "Abc");
    EXPECT_EQ(WideToAnsi(u"\u00E4\u00DF\u00FF"), "\xE4\xDF\xFF");
    // These three sit in the 0x80-0x9F block, where Windows-1252 differs from Latin-1.
    EXPECT_EQ(WideToAnsi(u"\u20AC\u2014\u0178"), "\x80\x97\x9F");
    EXPECT_EQ(WideToAnsi(u"\u0100\u4E2D"), "??");
    EXPECT_EQ(WideToAnsi(u"a\U0001F600b"), "a?b"); // one "?" per surrogate pair
    EXPECT_EQ(WideToAnsi(std::u16string(u"\xD800x", 2)), "?x");
    // U+0080 has no byte of its own, since 0x80 holds the euro sign.
    EXPECT_EQ(WideToAnsi(u"\u0080"), "?");
    // A surrogate pair counts as one byte, matching the single "?" above.
    EXPECT_EQ(AnsiLengthOf(u"a\U0001F600b"), 3u);
}

TEST(CodePage, AnsiToWideIsTotalAndRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string wide = AnsiToWide(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(wide[0x80], u'\u20AC');
    // Bytes 0x81 and 0x9D have no Windows-1252 character yet map to the control of the same value,
    // which lets the round trip below return all 256 bytes.
    EXPECT_EQ(wide[0x81], u'\u0081');
    EXPECT_EQ(wide[0x9D], u'\u009D');
    EXPECT_EQ(wide[0xE9], u'\u00E9');
    EXPECT_EQ(WideToAnsi(wide), all);
}

TEST(CodePage, Utf8BothWays)
{
    const std::u16string text = u"A\u00E4\u20AC\U0001F600";
    EXPECT_EQ(WideToUtf8(text), "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    // A lone low surrogate is written as the UTF-8 of U+FFFD.
    EXPECT_EQ(WideToUtf8(std::u16string(u"\xDC00", 1)), "\xEF\xBF\xBD");
    // The last input is two literals because "\xE2A" would read as one hex escape; it shows that
    // the byte after a cut-short lead is kept.
    const std::pair<std::string, std::u16string> bad[] = {
        {"\xFF", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},
        {"\xE2\x82", u"\uFFFD"},          // cut short
        {"\xC0\x80", u"\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD"},      // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
        {"\xE2" "A", u"\uFFFDA"},
    };
    for (const auto& [in, out] : bad)
        EXPECT_EQ(Utf8ToWide(in), out) << in;
}

TEST(ScreenMetrics, TwoSetsAndTheConversions)
{
    SetScreenResolution(96);
    EXPECT_EQ(ScreenMetrics().DefaultColumnWidth, 64);
    EXPECT_EQ(ScreenMetrics().DefaultRowHeight, 17);
    // At 96 dpi a point is 96/72 pixels: 17 px is 12.75 pt and 15 pt is 20 px.
    EXPECT_DOUBLE_EQ(PixelsToPoints(17), 12.75);
    EXPECT_DOUBLE_EQ(PointsToPixels(15), 20);
    EXPECT_NEAR(CharsToPixels(8.43), 64.01, 1e-9);
    EXPECT_NEAR(CharsToPixels(0.5), 5.995, 1e-3);
    EXPECT_NEAR(PixelsToChars(10), 0.834, 1e-12);
    // A default 64 px column is 59/7 characters: 5 px of padding off, then 7 px per character.
    EXPECT_NEAR(PixelsToChars(64), 59.0 / 7, 1e-12);
    // File widths count 1/256 of a character; 2340 units become pixels at 7 px each, less the 5 px
    // padding, and then characters again.
    EXPECT_NEAR(FileWidthToChars(2340), (2340.0 / 256 * 7 - 5) / 7, 1e-12);

    SetScreenResolution(120);
    EXPECT_EQ(ScreenResolution(), 120);
    EXPECT_EQ(ScreenMetrics().DefaultColumnWidth, 80);
    EXPECT_EQ(ScreenMetrics().DefaultRowHeight, 22);
    // At 120 dpi, 10 px is 10 * 72 / 120 = 6 pt.
    EXPECT_DOUBLE_EQ(PixelsToPoints(10), 6);
    EXPECT_DOUBLE_EQ(CharsToPixels(2), 25);
    EXPECT_NEAR(PixelsToChars(10), 0.626, 1e-12);
    SetScreenResolution(96);
}

// Every code page the layer reads keeps a text whole, its last character
// included: the Vietnamese (1258) and Hebrew (1255) converters hold a base
// letter back until they know no combining mark follows it.
TEST(CodePage, EveryPageKeepsTheWholeText)
{
    const struct {
        unsigned Page;
        std::string Bytes;
        std::u16string Text;
    } cases[] = {
        {874, "\xca\xc7\xd1\xca\xb4\xd5", u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35"},
        {932, "\x93\xfa\x96{\x8c\xea", u"\u65e5\u672c\u8a9e"},
        {936, "\xd6\xd0\xce\xc4", u"\u4e2d\u6587"},
        {949, "\xc7\xd1\xb1\xb9\xbe\xee", u"\ud55c\uad6d\uc5b4"},
        {950, "\xa4\xa4\xa4\xe5", u"\u4e2d\u6587"},
        {1250, "Za\xbf\xf3\xb3\xe6", u"Za\u017c\u00f3\u0142\u0107"},
        {1251, "\xcf\xf0\xe8\xe2\xe5\xf2", u"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {1252, "Caf\xe9", u"Caf\u00e9"},
        {1253, "\xc1\xe8\xde\xed\xe1", u"\u0391\u03b8\u03ae\u03bd\u03b1"},
        {1254, "\xddstanbul", u"\u0130stanbul"},
        {1255, "\xf9\xec\xe5\xed", u"\u05e9\u05dc\u05d5\u05dd"},
        {1256, "\xe3\xd1\xcd\xc8\xc7", u"\u0645\u0631\u062d\u0628\u0627"},
        {1257, "R\xeega", u"R\u012bga"},
        {1258, "Format", u"Format"},
        {1258, "H\xe0 N\xf4\xf2i", u"H\u00e0 N\u1ed9i"}, // o-circumflex and a combining dot below make one letter
        {1258, "Vi\xeat\x81", u"Vi\u00eat\ufffd"},      // an undefined byte after a letter keeps the letter
        {10000, "Caf\x8e", u"Caf\u00e9"},
    };
    for (const auto& c : cases) {
        const TCodePage page(c.Page);
        EXPECT_EQ(page.ToWide(c.Bytes), c.Text) << "code page " << c.Page;
        EXPECT_EQ(page.ToWide("Format"), u"Format") << "code page " << c.Page;
        // Each text on its own, so nothing of one is held over into the next.
        EXPECT_EQ(page.ToWide("a"), u"a") << "code page " << c.Page;
    }
}
