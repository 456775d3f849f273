#include "html/FullPageWriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "html/BlockRows.h"
#include "html/CellStyle.h"
#include "html/XLSWriterHTML.h"
#include "model/Sheet.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "styles/XLSFormat.h"
#include "styles/XLSFormatStr.h"

namespace {

constexpr size_t kChunkSize = 1 << 16;
constexpr int kBlockRows = 128;
// Gridlines in the light grey of a spreadsheet.
constexpr std::string_view kGridColor = "#D4D4D4";

void AppendNumber(std::string& text, long long n)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    text.append(digits, result.ptr);
}

std::string Pixels(long long n)
{
    std::string text;
    AppendNumber(text, n);
    return text + "px";
}

// Element text and attribute values alike.
std::string Escaped(const std::u16string& text) { return TXLSWriterHTML::HTMLAttributeText(WideToUtf8(text)); }

// A file name as a relative URL: every byte but the unreserved ones percent-encoded.
std::string UrlOfFileName(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

// A text as a quoted CSS string: letters, digits, blanks and characters
// beyond ASCII as they are, everything else as an escape, so that nothing
// in it can end the string or the style element.
std::string CssString(const std::u16string& text)
{
    std::string quoted = "\"";
    for (const char16_t c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
            c == '_') {
            quoted += char(c);
        } else if (c >= 0x80 && !(c >= 0xD800 && c <= 0xDFFF)) {
            quoted += WideToUtf8(std::u16string(1, c));
        } else {
            char hex[12];
            const auto end = std::to_chars(hex, hex + sizeof hex, unsigned(c), 16).ptr;
            quoted += '\\';
            quoted.append(hex, end);
            quoted += ' ';
        }
    }
    return quoted + "\"";
}

// The language of the page: the user's, from the environment, "en" without one.
std::string PageLanguage()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string language;
        for (const char* p = value; *p >= 'a' && *p <= 'z' && language.size() < 3; ++p)
            language += *p;
        if (language.size() >= 2)
            return language;
        return "en"; // "C", "POSIX" and the like
    }
    return "en";
}

// The CSS declarations of one look, scoped by the caller. A first form:
// font, colour, explicit alignment, wrapping, indent, fill and borders.
std::string LookDeclarations(const TXFRecord& xf, const TFontRecord& font, const TPalette& palette)
{
    const auto colour = [&](uint8_t index) {
        return CSSColor(index == AutoForegroundColor || index == AutoBackgroundColor ? RGBColor(0, 0, 0)
                                                                                     : palette.Color(index));
    };
    std::string css = "font-family:" + CssString(font.Name()) + ";font-size:" + std::to_string(font.Size) + "pt";
    css += ";color:" + colour(font.ColorIndex);
    if (font.Bold)
        css += ";font-weight:bold";
    if (font.Italic)
        css += ";font-style:italic";
    if (font.Underline || font.StrikeOut)
        css += std::string(";text-decoration:") + (font.Underline ? "underline" : "") +
               (font.Underline && font.StrikeOut ? " " : "") + (font.StrikeOut ? "line-through" : "");
    switch (xf.HAlign) {
    case 1: case 4: css += ";text-align:left"; break;
    case 2: case 6: css += ";text-align:center"; break;
    case 3: css += ";text-align:right"; break;
    case 5: case 7: css += ";text-align:justify"; break;
    default: break;
    }
    switch (xf.VAlign) {
    case 0: css += ";vertical-align:top"; break;
    case 1: css += ";vertical-align:middle"; break;
    default: css += ";vertical-align:bottom"; break;
    }
    if (xf.WrapText)
        css += ";white-space:pre-wrap;overflow-wrap:anywhere";
    if (xf.Indent)
        css += (xf.HAlign == 3 ? ";padding-right:" : ";padding-left:") + Pixels(3 + 9LL * xf.Indent);
    if (xf.FillPattern != 0 && xf.FillColor != AutoForegroundColor && xf.FillColor != AutoBackgroundColor)
        css += ";background-color:" + colour(xf.FillColor) + ";box-shadow:none";
    static const struct {
        int Side;
        const char* Word;
    } kSides[] = {{BorderTop, "top"}, {BorderRight, "right"}, {BorderBottom, "bottom"}, {BorderLeft, "left"}};
    static const int kWidths[16] = {0, 1, 2, 1, 1, 3, 3, 1, 2, 1, 2, 1, 2, 2, 0, 0};
    for (const auto& side : kSides) {
        const uint8_t style = xf.BorderStyle[side.Side] & 0x0F;
        if (kWidths[style] == 0)
            continue;
        css += std::string(";border-") + side.Word + ":" + Pixels(kWidths[style]) + " " + CSSBorderStyle(style) +
               " " + colour(xf.BorderColor[side.Side]);
    }
    return css;
}

// How many empty shown neighbours a text cell at `place` runs over on each
// side, for its alignment; `filled` marks the shown positions of its row
// that hold something. A first form: every empty neighbour up to the first
// filled one, on the side the alignment points to.
void OverflowOf(const std::vector<uint8_t>& filled, int place, uint8_t hAlign, int& left, int& right)
{
    left = right = 0;
    const bool toRight = hAlign == 0 || hAlign == 1 || hAlign == 2;
    const bool toLeft = hAlign == 3 || hAlign == 2;
    if (toRight)
        while (size_t(place + right + 1) < filled.size() && !filled[size_t(place + right + 1)])
            ++right;
    if (toLeft)
        while (place - left - 1 >= 0 && !filled[size_t(place - left - 1)])
            ++left;
}

// The class of a value's kind, which gives its alignment in General.
const char* KindClass(const TVariant& value)
{
    if (value.IsNumeric())
        return " n";
    if (value.IsBoolean() || value.IsError())
        return " b";
    return " t";
}

bool HoldsSomething(const TVariant& value) { return !value.IsEmpty(); }

} // namespace

TFullPageWriter::TFullPageWriter(TSheet& sheet, TPageKind kind, TPageLinks links)
    : FSheet(sheet), FKind(kind), FLinks(std::move(links))
{
}

void TFullPageWriter::SaveToFile(const std::string& fileName, const TRangeRect& range)
{
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file)
        throw EFileError(EFileError::CreateMessage(fileName));
    SaveToStream(file, range);
    file.close();
    if (!file)
        throw EFileError(EFileError::WriteMessage(fileName));
}

void TFullPageWriter::SaveToStream(std::ostream& stream, const TRangeRect& range)
{
    FStream = &stream;
    FBytesWritten = 0;
    FLayout.Build(FSheet, range);
    try {
        WritePage();
    } catch (...) {
        try {
            Flush();
        } catch (...) {
        }
        FStream = nullptr;
        throw;
    }
    Flush();
    FStream = nullptr;
    FLooks = {};
    FStyleTexts = {};
    FClassOfText = {};
    FMemos[0] = {};
    FMemos[1] = {};
    FLayout.Merged.Clear();
}

void TFullPageWriter::WritePage()
{
    FLocale = &UserLocale();
    FDate1904 = FSheet.Workbook() && FSheet.Workbook()->Date1904;
    CollectLooks();
    const bool document = FKind != TPageKind::Fragment;
    if (document)
        WriteHead();
    Write("<div class=\"quillon-sheet\">\n");
    if (!document)
        WriteStyleSheet();
    WriteNavigation();
    WriteTable();
    WritePageEnd();
    Write("</div>\n");
    if (document)
        Write("</body>\n</html>\n");
}

void TFullPageWriter::WriteHead()
{
    std::string head = "<!DOCTYPE html>\n<html lang=\"" + PageLanguage() + "\">\n<head>\n<meta charset=\"utf-8\">\n";
    head += "<title>" + Escaped(FSheet.Name());
    if (!FLinks.WorkbookName.empty())
        head += " \xE2\x80\x93 " + TXLSWriterHTML::HTMLAttributeText(FLinks.WorkbookName); // an en dash
    head += "</title>\n";
    Write(head);
    WriteStyleSheet();
    Write("</head>\n<body>\n");
}

void TFullPageWriter::WriteNavigation()
{
    const TWorkbook* book = FSheet.Workbook();
    if (!book)
        return;
    const TSheets& sheets = book->Sheets();
    std::string nav = "<nav class=\"quillon-nav\"><ul>\n";
    for (int i = 0; i < sheets.Count(); ++i) {
        const TSheet* sheet = sheets.Items(i);
        const bool current = sheet == &FSheet;
        const std::string page = size_t(i) < FLinks.PageNames.size() ? FLinks.PageNames[size_t(i)] : std::string();
        nav += "<li>";
        const std::string name = Escaped(sheet->Name());
        if (!page.empty()) {
            nav += "<a href=\"" + UrlOfFileName(page) + "\"";
            nav += current ? " aria-current=\"page\">" : ">";
            nav += name + "</a>";
        } else {
            nav += current ? "<span aria-current=\"page\">" : "<span>";
            nav += name + "</span>";
        }
        nav += "</li>\n";
    }
    nav += "</ul></nav>\n";
    Write(nav);
}

void TFullPageWriter::CollectLooks()
{
    // Every XF the rows can meet gets its look here, so that both threads
    // only read them: the stored cells', the rows' and columns' own, and
    // those GetCell combines for the positions of a formatted row and column.
    const TCells& cells = FSheet.Cells();
    const int32_t standard = FSheet.StyleTables()->XFTable->DefaultIndex();
    LookOf(standard);
    int32_t last = standard;
    for (int i = 0; i < cells.Count(); ++i)
        if (const int32_t xf = cells.XFIndexOf(i); xf != last) {
            LookOf(xf);
            last = xf;
        }
    std::vector<int> formattedColumns;
    for (const int col : FLayout.Columns)
        if (const TColumn* column = FSheet.Columns().FindColumn(col); column && column->XFIndex() != standard) {
            LookOf(column->XFIndex());
            formattedColumns.push_back(col);
        }
    for (const int row : FLayout.Rows) {
        const TRow* stored = FSheet.Rows().FindRow(row);
        if (!stored || stored->XFIndex() == standard)
            continue;
        LookOf(stored->XFIndex());
        for (const int col : formattedColumns)
            if (cells.IndexAt(row, col) < 0)
                LookOf(FSheet.Cells().GetCell(row, col)->XFIndex());
    }
}

const TFullPageWriter::TLook& TFullPageWriter::LookOf(int32_t xfIndex)
{
    const auto [entry, added] = FLooks.try_emplace(xfIndex);
    if (!added)
        return entry->second;
    const TStyleTables& tables = *FSheet.StyleTables();
    const TXFRecord xf = tables.XFTable->GetOrDefault(xfIndex);
    const TVirtualFontTable& fonts = *tables.FontTable;
    const TFontRecord font = xf.FontIndex < fonts.Count() ? fonts.Get(xf.FontIndex) : TFontRecord::Default();
    const TPalette& palette = tables.Palette ? *tables.Palette : TPalette::Default();
    const std::string text = LookDeclarations(xf, font, palette);
    const auto [known, isNew] = FClassOfText.try_emplace(text, int(FStyleTexts.size()));
    if (isNew)
        FStyleTexts.push_back(text);
    static const std::string general;
    const TFormatStrings& formats = *tables.FormatStrings;
    TLook& look = entry->second;
    look.StyleClass = known->second;
    look.NumberFormat = xf.FormatIndex < formats.Count() ? &formats.At(xf.FormatIndex).Format : &general;
    look.HAlign = xf.HAlign;
    look.Wrap = xf.WrapText != 0;
    return look;
}

void TFullPageWriter::WriteStyleSheet()
{
    // Every rule under the scope class. The XF rules come last and weigh as
    // much as the rules before them, so that a look's own alignment, fill and
    // borders win over the defaults, the kinds and the frozen panes.
    const std::string s = ".quillon-sheet ";
    std::string css = "<style>\n";
    css += s + "nav ul{list-style:none;margin:0 0 8px 0;padding:0;display:flex;flex-wrap:wrap;gap:4px;"
               "font-family:sans-serif;font-size:10pt}\n";
    css += s + "nav li a,.quillon-sheet nav li span{display:block;padding:2px 8px;border:1px solid #A0A0A0;"
               "color:#000000;text-decoration:none}\n";
    css += s + "nav li span{color:#707070}\n";
    css += s + "nav [aria-current]{background-color:#D9E1F2;font-weight:bold}\n";
    css += s + "table.quillon-grid{table-layout:fixed;border-collapse:collapse;border-spacing:0}\n";
    css += s + "table.quillon-grid tr{height:" + Pixels(FLayout.DefaultRowPixels) + "}\n";
    css += s + "table.quillon-grid td{padding:0 2px;overflow:hidden;white-space:pre;box-sizing:border-box;"
               "font-family:Arial,sans-serif;font-size:10pt;line-height:normal;vertical-align:bottom}\n";
    if (FLayout.GridLines)
        css += s + "table.g td{box-shadow:inset -1px -1px 0 " + std::string(kGridColor) + "}\n";
    css += s + "table.quillon-grid td.n{text-align:right}\n";
    css += s + "table.quillon-grid td.t{text-align:left}\n";
    css += s + "table.quillon-grid td.b{text-align:center}\n";
    css += s + "table.quillon-grid td.w{white-space:pre-wrap;overflow-wrap:anywhere}\n";
    css += s + "table.quillon-grid td.v{overflow:visible}\n";
    css += s + "td.v>div.o{overflow:hidden;white-space:pre;padding:0 2px;box-sizing:border-box;margin-right:-2px}\n";
    for (int n = 0; n < FLayout.FrozenRows; ++n)
        css += s + "tr.fr" + std::to_string(n) + ">td{position:sticky;top:" + Pixels(FLayout.RowOffsets[size_t(n)]) +
               ";z-index:2;background-color:#FFFFFF}\n";
    for (int n = 0; n < FLayout.FrozenColumns; ++n)
        css += s + "table.quillon-grid td.fc" + std::to_string(n) + "{position:sticky;left:" +
               Pixels(FLayout.ColumnOffsets[size_t(n)]) + ";z-index:1;background-color:#FFFFFF}\n";
    if (FLayout.FrozenRows && FLayout.FrozenColumns)
        css += s + "tr[class^=fr]>td[class*=\" fc\"]{z-index:3}\n";
    for (size_t n = 0; n < FStyleTexts.size(); ++n)
        css += s + "table.quillon-grid td.x" + std::to_string(n) + "{" + FStyleTexts[n] + "}\n";
    css += "</style>\n";
    Write(css);
}

void TFullPageWriter::WriteTable()
{
    std::string head = "<table class=\"quillon-grid";
    if (FLayout.GridLines)
        head += " g";
    head += "\" style=\"width:" + Pixels(FLayout.Width()) + "\">\n<colgroup>";
    for (const int pixels : FLayout.ColumnPixels)
        head += "<col style=\"width:" + Pixels(pixels) + "\">";
    head += "</colgroup>\n<tbody>\n";
    Write(head);
    if (!FLayout.Rows.empty() && !FLayout.Columns.empty()) {
        TBlockRows rows(0, int(FLayout.Rows.size()) - 1, kBlockRows,
                        [this](int first, int last, std::string& out, bool second) {
                            return MakeRows(first, last, out, second);
                        });
        rows.WriteAll([this](std::string_view text) { Write(text); });
    }
    Write("</tbody>\n</table>\n");
}

void TFullPageWriter::WritePageEnd() {}

int32_t TFullPageWriter::EmptyPositionXF(int row, int col, bool second)
{
    const int32_t standard = FSheet.StyleTables()->XFTable->DefaultIndex();
    const TRow* stored = FSheet.Rows().FindRow(row);
    const TColumn* column = FSheet.Columns().FindColumn(col);
    const int32_t r = stored ? stored->XFIndex() : standard;
    const int32_t c = column ? column->XFIndex() : standard;
    if (r == standard)
        return c;
    if (c == standard)
        return r;
    return second ? -1 : FSheet.Cells().GetCell(row, col)->XFIndex();
}

bool TFullPageWriter::MakeRows(int first, int last, std::string& out, bool second)
{
    const TCells& cells = FSheet.Cells();
    TCells::TRowWalk walk(cells);
    std::vector<uint32_t> rowCells;
    const size_t shown = FLayout.Columns.size();
    std::vector<int> cellAt(shown);      // the stored cell at each shown column, or -1
    std::vector<uint8_t> filled(shown);  // whether a text may not run over it
    TPageTextMemo& memo = FMemos[second ? 1 : 0];
    for (int place = first; place <= last; ++place) {
        const int row = FLayout.Rows[size_t(place)];
        const int height = FLayout.RowPixels[size_t(place)];
        out += "<tr";
        if (place < FLayout.FrozenRows) {
            out += " class=\"fr";
            AppendNumber(out, place);
            out += '"';
        }
        if (height != FLayout.DefaultRowPixels) {
            out += " style=\"height:";
            AppendNumber(out, height);
            out += "px\"";
        }
        out += ">\n";

        rowCells.clear();
        walk.RowIndexes(row, rowCells);
        std::fill(cellAt.begin(), cellAt.end(), -1);
        std::fill(filled.begin(), filled.end(), 0);
        for (const uint32_t index : rowCells) {
            const int col = cells.ColOf(int(index));
            if (col < FLayout.Range.FirstCol || col > FLayout.Range.LastCol)
                continue;
            const int at = FLayout.ColumnPlace[size_t(col - FLayout.Range.FirstCol)];
            if (at < 0)
                continue;
            cellAt[size_t(at)] = int(index);
            filled[size_t(at)] = HoldsSomething(cells.Stored(int(index)).Value());
        }
        for (size_t at = 0; at < shown; ++at) {
            TRangeRect area;
            if (!filled[at] && FLayout.Merged.Find(row, FLayout.Columns[at], area))
                filled[at] = 1;
        }

        for (size_t at = 0; at < shown; ++at) {
            const int col = FLayout.Columns[at];
            int index = cellAt[at];
            int colspan = 1, rowspan = 1;
            TRangeRect area;
            const bool merged = FLayout.Merged.Find(row, col, area);
            if (merged) {
                int firstPlace = -1;
                colspan = FLayout.ShownColumns(area, firstPlace);
                if (firstPlace != int(at) || FLayout.FirstShownRow(area) != row)
                    continue; // covered by the area's cell
                rowspan = FLayout.ShownRows(area);
                // The area shows its first position's value and look.
                index = cells.IndexAt(area.FirstRow, area.FirstCol);
            }
            int32_t xf = 0;
            if (index >= 0) {
                xf = cells.XFIndexOf(index);
            } else {
                const int lookRow = merged ? area.FirstRow : row;
                const int lookCol = merged ? area.FirstCol : col;
                xf = EmptyPositionXF(lookRow, lookCol, second);
                if (xf < 0)
                    return false;
            }
            // The looks were all made before the rows; one GetCell combines only
            // now (the first position of a merged area outside the page) has
            // the sheet's standard look, as its class is not in the style sheet.
            auto found = FLooks.find(xf);
            if (found == FLooks.end())
                found = FLooks.find(FSheet.StyleTables()->XFTable->DefaultIndex());
            const TLook& look = found->second;

            const TStoredCell cell = index >= 0 ? cells.Stored(index) : TStoredCell();
            const bool hasValue = index >= 0 && HoldsSomething(cell.Value());
            int left = 0, right = 0;
            bool wraps = false;
            if (hasValue && !merged && !cell.Value().IsNumeric()) {
                wraps = look.Wrap;
                if (!wraps) {
                    const TVariant& value = cell.Value();
                    wraps = value.IsWide() ? value.AsWide().find(u'\n') != std::u16string::npos
                                           : value.IsString() && value.AsString().find('\n') != std::string::npos;
                }
                if (!wraps)
                    OverflowOf(filled, int(at), look.HAlign, left, right);
            }

            out += "<td class=\"x";
            AppendNumber(out, look.StyleClass);
            if (hasValue)
                out += KindClass(cell.Value());
            if (int(at) < FLayout.FrozenColumns) {
                out += " fc";
                AppendNumber(out, static_cast<long long>(at));
            }
            if (wraps && !look.Wrap)
                out += " w";
            if (left || right)
                out += " v";
            out += "\" data-r=\"";
            AppendNumber(out, row);
            out += "\" data-c=\"";
            AppendNumber(out, col);
            out += '"';
            if (colspan > 1) {
                out += " colspan=\"";
                AppendNumber(out, colspan);
                out += '"';
            }
            if (rowspan > 1) {
                out += " rowspan=\"";
                AppendNumber(out, rowspan);
                out += '"';
            }
            out += '>';
            if (hasValue) {
                if (left || right) {
                    long long width = 0, before = 0;
                    for (size_t n = at - size_t(left); n <= at + size_t(right); ++n)
                        width += FLayout.ColumnPixels[n];
                    for (size_t n = at - size_t(left); n < at; ++n)
                        before += FLayout.ColumnPixels[n];
                    out += "<div class=\"o\" style=\"width:";
                    AppendNumber(out, width);
                    out += "px";
                    if (before) {
                        out += ";margin-left:-";
                        AppendNumber(out, before);
                        out += "px";
                    }
                    out += "\">";
                    AppendCellText(out, cell, look, memo);
                    out += "</div>";
                } else {
                    AppendCellText(out, cell, look, memo);
                }
            }
            out += "</td>\n";
        }
        out += "</tr>\n";
    }
    return true;
}

void TFullPageWriter::AppendCellText(std::string& out, const TStoredCell& cell, const TLook& look,
                                     TPageTextMemo& memo) const
{
    const TVariant& value = cell.Value();
    const size_t start = out.size();
    if (value.IsWide() || value.IsString()) {
        const int64_t slot = cell.TextSlot();
        const std::string* known = slot >= 0 ? memo.Text(uint32_t(slot)) : memo.Text(&value);
        if (known) {
            out += *known;
            return;
        }
        out += CellText(value, look);
        const std::string_view text = std::string_view(out).substr(start);
        if (slot >= 0)
            memo.Keep(uint32_t(slot), text);
        else
            memo.Keep(&value, text);
    } else if (value.IsDate()) {
        const uint64_t bits = std::bit_cast<uint64_t>(value.AsDouble());
        if (memo.AppendDate(look.NumberFormat, bits, out))
            return;
        out += CellText(value, look);
        memo.KeepDate(look.NumberFormat, bits, std::string_view(out).substr(start));
    } else {
        out += CellText(value, look);
    }
}

std::string TFullPageWriter::CellText(const TVariant& value, const TLook& look) const
{
    if (!value.IsNumeric())
        return Escaped(DisplayTextOf(value, std::string(), *FLocale));
    const std::string text = NumberText(*look.NumberFormat, value, *FLocale, FDate1904);
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return Escaped(AnsiToWide(text));
    return TXLSWriterHTML::HTMLAttributeText(text);
}

void TFullPageWriter::Write(std::string_view piece)
{
    if (piece.size() >= kChunkSize) {
        Flush();
        WriteOut(piece);
        return;
    }
    FBuffer += piece;
    if (FBuffer.size() >= kChunkSize)
        Flush();
}

void TFullPageWriter::Flush()
{
    WriteOut(FBuffer);
    FBuffer.clear();
}

void TFullPageWriter::WriteOut(std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (bytes.size() > FByteLimit - FBytesWritten)
        throw EPageLimitError();
    FBytesWritten += bytes.size();
    FStream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!*FStream)
        throw EFileError("Stream write error");
}
