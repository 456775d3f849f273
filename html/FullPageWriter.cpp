#include "html/FullPageWriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "html/BlockRows.h"
#include "html/CellStyle.h"
#include "html/CommentMarkup.h"
#include "html/FullCellStyle.h"
#include "html/LinkTargets.h"
#include "html/PagePictures.h"
#include "html/TextOverflow.h"
#include "html/XLSWriterHTML.h"
#include "model/Sheet.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "styles/FullDisplay.h"
#include "styles/FormatClass.h"
#include "styles/XLSFormatStr.h"

using namespace std::string_view_literals;

namespace {

constexpr int kBlockRows = 128;
// A number squeezed to a spreadsheet's width takes one of these letter
// spacings, in steps of 0.05 px: a browser draws a character at most half a
// pixel wider than a spreadsheet.
constexpr double kSqueezeStepPx = 0.05;
constexpr long long kSqueezeSteps = 14;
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

// A shown text escaped, in its format's colour when it has one.
void AppendColoredText(std::string& out, std::string_view shown, const TFullDisplay& display)
{
    if (display.HasColor)
        out += "<span style=\"color:" + CSSColor(display.Color) + "\">";
    TXLSWriterHTML::AppendHTMLAttributeText(out, shown);
    if (display.HasColor)
        out += "</span>";
}

// The class of a value's kind, which gives its alignment in General.
std::string_view KindClass(const TVariant& value)
{
    if (value.IsNumeric())
        return " n";
    if (value.IsBoolean() || value.IsError())
        return " b";
    return " t";
}


} // namespace

TFullPageWriter::TFullPageWriter(TSheet& sheet, TPageKind kind, TPageLinks links)
    : FSheet(sheet), FKind(kind), FLinks(std::move(links))
{
}

void TFullPageWriter::SaveToFile(const std::string& fileName, const TRangeRect& range)
{
    FPageFileName = fileName;
    SavePageFile(fileName, [&](std::ostream& stream) { WriteTo(stream, range); });
}

void TFullPageWriter::SaveToStream(std::ostream& stream, const TRangeRect& range)
{
    FPageFileName.clear();
    WriteTo(stream, range);
}

void TFullPageWriter::WriteTo(std::ostream& stream, const TRangeRect& range)
{
    FLayout.Build(FSheet, range);
    FPictureBytes = 0;
    FSink.SetByteLimit(FByteLimit);
    FSink.Run(stream, [this] { WritePage(); });
    FPictureMarkup = {};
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
    PreparePictures();
    CollectLooks();
    CollectNotes();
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

int TFullPageWriter::StyleClassOf(const std::string& text)
{
    const auto [known, isNew] = FClassOfText.try_emplace(text, int(FStyleTexts.size()));
    if (isNew)
        FStyleTexts.push_back(text);
    return known->second;
}

const TFullPageWriter::TLook& TFullPageWriter::LookOf(int32_t xfIndex)
{
    const auto [entry, added] = FLooks.try_emplace(xfIndex);
    if (!added)
        return entry->second;
    const TStyleTables& tables = *FSheet.StyleTables();
    TLook& look = entry->second;
    look.XF = tables.XFTable->GetOrDefault(xfIndex);
    const TVirtualFontTable& fonts = *tables.FontTable;
    look.Font = look.XF.FontIndex < fonts.Count() ? fonts.Get(look.XF.FontIndex) : TFontRecord::Default();
    const TPalette& palette = tables.Palette ? *tables.Palette : TPalette::Default();
    const TXFExactColors* exact = tables.ExactColors ? tables.ExactColors->Find(xfIndex) : nullptr;
    const TFullCellFormat format {look.XF, look.Font, palette, exact};
    // A filled cell covers the gridlines, as in a spreadsheet.
    const std::string covers = look.XF.FillPattern != 0 ? " box-shadow: none;" : "";
    static constexpr TCellValueKind kKinds[] = {TCellValueKind::Empty, TCellValueKind::Text, TCellValueKind::Number,
                                                TCellValueKind::Boolean, TCellValueKind::Error};
    for (int k = 0; k < 5; ++k)
        look.StyleClass[k] = StyleClassOf(FullCellStyle(format, kKinds[k]) + covers);
    look.StyleClass[5] = StyleClassOf(FullCellStyle(format, TCellValueKind::Text, true) + covers);
    for (int k = 0; k < kStyleKinds; ++k)
        look.ClassName[k] = "x" + std::to_string(look.StyleClass[k]);
    static const TNumberFormat general {0, std::string()};
    const TFormatStrings& formats = *tables.FormatStrings;
    look.Format = look.XF.FormatIndex < formats.Count() ? &formats.At(look.XF.FormatIndex) : &general;
    look.NumberFormat = &look.Format->Format;
    look.DisplayFormat = TFullDisplayFormat(*look.Format, *FLocale);
    const std::string formatClass = FormatClassOf(*look.Format);
    look.GeneralFormat = formatClass == "general";
    look.TextAsIs = look.NumberFormat->empty() || *look.NumberFormat == "@" || formatClass == "general";
    look.TextBox = FullTextBoxStyle(format);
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
    css += s + "td div.w{overflow:hidden}\n";
    css += s + "td span[class^=sq]{display:inline-block;margin:0 -" + Pixels(CellPaddingPx) + "}\n";
    for (int n = 1; n <= kSqueezeSteps; ++n) {
        char spacing[16];
        const auto end = std::to_chars(spacing, spacing + sizeof spacing, n * kSqueezeStepPx, std::chars_format::fixed, 2);
        css += s + "span.sq" + std::to_string(n) + "{letter-spacing:-" + std::string(spacing, end.ptr) + "px}\n";
    }
    // From the cell's edge (over its padding) to the edge of the last neighbour it runs over.
    css += s + "td.v>div.o{overflow:hidden;white-space:pre;padding:0 " + Pixels(CellPaddingPx) +
           ";box-sizing:border-box;margin:0 -" + Pixels(CellPaddingPx) + "}\n";
    // Frozen cells stay in view over the rest: columns, rows above them, their
    // corner above both. Each frozen cell paints its own white background, so
    // one whose text runs over its neighbours lies above theirs.
    for (int n = 0; n < FLayout.FrozenRows; ++n)
        css += s + "tr.fr" + std::to_string(n) + ">td{position:sticky;top:" + Pixels(FLayout.RowOffsets[size_t(n)]) +
               ";z-index:3;background-color:#FFFFFF}\n";
    for (int n = 0; n < FLayout.FrozenColumns; ++n)
        css += s + "table.quillon-grid td.fc" + std::to_string(n) + "{position:sticky;left:" +
               Pixels(FLayout.ColumnOffsets[size_t(n)]) + ";z-index:1;background-color:#FFFFFF}\n";
    if (FLayout.FrozenRows)
        css += s + "tr[class^=fr]>td.v{z-index:4}\n";
    if (FLayout.FrozenColumns)
        css += s + "table.quillon-grid td.v[class*=\" fc\"]{z-index:2}\n";
    if (FLayout.FrozenRows && FLayout.FrozenColumns) {
        css += s + "tr[class^=fr]>td[class*=\" fc\"]{z-index:5}\n";
        css += s + "tr[class^=fr]>td.v[class*=\" fc\"]{z-index:6}\n";
    }
    for (size_t n = 0; n < FStyleTexts.size(); ++n)
        css += s + "table.quillon-grid td.x" + std::to_string(n) + "{" + FStyleTexts[n] + "}\n";
    // After the looks, which clip every cell: a text that runs over its neighbours.
    css += s + "table.quillon-grid td.v{overflow:visible}\n";
    if (!FSheet.Notes().Comments.empty())
        css += CommentStyleRules();
    if (!FPictureMarkup.empty()) {
        // Over the grid and its frozen panes, as the sheet draws them.
        css += s + "div.qp{position:relative}\n";
        css += s + ".qp-img,.quillon-sheet .qp-file{position:absolute;z-index:8;box-sizing:border-box}\n";
        css += s + ".qp-file{display:flex;align-items:center;justify-content:center;overflow:hidden;"
                   "border:1px dashed #A0A0A0;background-color:#FFFFFF;font-family:sans-serif;font-size:9pt}\n";
    }
    css += "</style>\n";
    Write(css);
}

void TFullPageWriter::WriteTable()
{
    std::string head = FPictureMarkup.empty() ? "" : "<div class=\"qp\">\n";
    head += "<table class=\"quillon-grid";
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
    if (!FPictureMarkup.empty()) {
        Write(FPictureMarkup);
        Write("</div>\n");
    }
}

void TFullPageWriter::PreparePictures()
{
    FPictureMarkup.clear();
    const TWorkbook* book = FSheet.Workbook();
    const TXLSImages& images = FSheet.Images();
    const bool embed = FInlineImages || FKind == TPageKind::Fragment || FPageFileName.empty();
    // The folder beside the page: "out/book_files" for "out/book.htm".
    const size_t slash = FPageFileName.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string base = FPageFileName.substr(nameStart);
    if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0)
        base.resize(dot);
    const std::string folder = PictureFolderOf(base);
    const std::string folderPath = FPageFileName.substr(0, nameStart) + folder;

    const TPageGrid grid {[this](int col) { return ColumnPixelsOf(FSheet, col); },
                          [this](int row) { return RowPixelsOf(FSheet, row); }, FLayout.Range.FirstCol,
                          FLayout.Range.FirstRow};
    const bool german = PageLanguage() == "de";
    struct TSource {
        std::string Url; // empty: nothing to show
        std::string FileName;
        bool Shown = false;
    };
    std::unordered_map<int, TSource> sources; // by store entry: a picture placed twice is written once
    for (int i = 0; book && i < images.Count(); ++i) {
        const TXLSImage& image = *images.Items(i);
        if (image.Picture < 0 || size_t(image.Picture) >= book->Pictures.size())
            continue;
        auto [source, added] = sources.try_emplace(image.Picture);
        if (added) {
            const TPageImage picture = PageImageOf(book->Pictures[size_t(image.Picture)]);
            if (picture.Bytes.empty())
                continue;
            // Our own names, never one from the file.
            source->second.FileName = PictureFileName(image.Picture + 1, picture.Extension);
            source->second.Shown = picture.Shown;
            if (embed) {
                source->second.Url = DataUrl(picture.MimeType, picture.Bytes);
            } else {
                if (picture.Bytes.size() > FByteLimit - FPictureBytes)
                    throw EPageLimitError();
                if (!ForceDirectories(folderPath))
                    throw EFileError(EFileError::CreateMessage(folderPath));
                const std::string& bytes = picture.Bytes;
                SavePageFile(folderPath + "/" + source->second.FileName, [&](std::ostream& stream) {
                    stream.write(bytes.data(), std::streamsize(bytes.size()));
                });
                FPictureBytes += picture.Bytes.size();
                source->second.Url = UrlOfFileName(folder) + "/" + UrlOfFileName(source->second.FileName);
            }
        }
        const TSource& from = source->second;
        if (from.Url.empty())
            continue;
        const TPictureBox box = PictureBoxOf(image.Anchor, grid);
        const std::string style = "left:" + Pixels(box.Left) + ";top:" + Pixels(box.Top) +
                                  ";width:" + Pixels(box.Width) + ";height:" + Pixels(box.Height);
        const std::string alt = (german ? "Bild " : "Picture ") + std::to_string(i + 1);
        const std::string url = TXLSWriterHTML::HTMLAttributeText(from.Url);
        if (from.Shown) {
            FPictureMarkup +=
                "<img class=\"qp-img\" src=\"" + url + "\" alt=\"" + alt + "\" style=\"" + style + "\">\n";
        } else {
            // A metafile: a link to its file in the picture's place.
            const std::string extension = from.FileName.substr(from.FileName.rfind('.') + 1);
            FPictureMarkup += "<a class=\"qp-file\" href=\"" + url + "\" download=\"" + from.FileName +
                              "\" style=\"" + style + "\">" + alt + " (" + extension + ")</a>\n";
        }
    }
    // The page keeps to what the picture files left of the limit.
    FSink.SetByteLimit(FByteLimit - FPictureBytes);
}

void TFullPageWriter::WritePageEnd()
{
    const std::u16string heading = PageLanguage() == "de" ? u"Kommentare" : u"Comments";
    Write(CommentListMarkup(FSheet.Notes().Comments, heading, true));
}

void TFullPageWriter::CollectNotes()
{
    FComments.clear();
    FTargets.clear();
    for (const TComment& comment : FSheet.Notes().Comments) {
        FComments[Key(comment.Row, comment.Col)] = &comment;
        FTargets[Key(comment.Row, comment.Col)] = true;
    }
    // The cells that links anywhere in the workbook lead to on this sheet.
    const TWorkbook* book = FSheet.Workbook();
    if (!book)
        return;
    for (int s = 0; s < book->Sheets().Count(); ++s) {
        for (const THyperlink& link : book->Sheets().Items(s)->Notes().Hyperlinks()) {
            TWorkbookPlace place;
            if (link.Address.empty() && FindWorkbookPlace(*book, s, link.Location, place) &&
                place.Sheet == FSheet.Index())
                FTargets[Key(place.Row, place.Col)] = true;
        }
    }
}

std::string TFullPageWriter::LinkStartTag(int row, int col) const
{
    const THyperlink* link = FSheet.Notes().LinkAt(row, col);
    if (!link || !FSheet.Workbook())
        return {};
    const auto pageOf = [this](int sheet) -> std::optional<std::u16string> {
        if (sheet == FSheet.Index())
            return u"";
        const std::string page = size_t(sheet) < FLinks.PageNames.size() ? FLinks.PageNames[size_t(sheet)] : "";
        if (page.empty())
            return std::nullopt;
        return Utf8ToWide(UrlOfFileName(page));
    };
    const std::u16string href = FullPageLinkHref(*link, *FSheet.Workbook(), FSheet.Index(), pageOf);
    if (href.empty())
        return {};
    std::string tag = "<a href=\"" + Escaped(href) + "\"";
    if (!link->Tooltip.empty())
        tag += " title=\"" + Escaped(link->Tooltip) + "\"";
    return tag + ">";
}

bool TFullPageWriter::MergedFrame(const TRangeRect& area, bool second, std::string& frame)
{
    const TStyleTables& tables = *FSheet.StyleTables();
    const TPalette& palette = tables.Palette ? *tables.Palette : TPalette::Default();
    const TFontRecord font = TFontRecord::Default(); // borders do not depend on it
    const TCells& cells = FSheet.Cells();
    std::vector<int32_t> xfs;
    std::vector<TXFRecord> records;
    std::vector<TFullCellFormat> edge;
    static constexpr std::pair<int, const char*> kSides[] = {
        {BorderTop, "border-top"}, {BorderRight, "border-right"}, {BorderBottom, "border-bottom"},
        {BorderLeft, "border-left"}};
    for (const auto& [side, property] : kSides) {
        const bool across = side == BorderTop || side == BorderBottom;
        const int count = across ? area.LastCol - area.FirstCol + 1 : area.LastRow - area.FirstRow + 1;
        xfs.clear();
        for (int n = 0; n < count; ++n) {
            const int row = across ? (side == BorderTop ? area.FirstRow : area.LastRow) : area.FirstRow + n;
            const int col = across ? area.FirstCol + n : (side == BorderLeft ? area.FirstCol : area.LastCol);
            const int index = cells.IndexAt(row, col);
            const int32_t xf = index >= 0 ? cells.XFIndexOf(index) : EmptyPositionXF(row, col, second);
            if (xf < 0)
                return false;
            xfs.push_back(xf);
        }
        records.clear();
        for (const int32_t xf : xfs)
            records.push_back(tables.XFTable->GetOrDefault(xf));
        edge.clear();
        for (size_t n = 0; n < xfs.size(); ++n)
            edge.push_back({records[n], font, palette, tables.ExactColors ? tables.ExactColors->Find(xfs[n]) : nullptr});
        const std::string value = FullMergedBorderValue(edge, side);
        frame += std::string(property) + ":" + (value.empty() ? "none" : value) + ";";
    }
    return true;
}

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
    const int32_t standard = FSheet.StyleTables()->XFTable->DefaultIndex();
    TCells::TRowWalk walk(cells);
    std::vector<uint32_t> rowCells;
    const size_t shown = FLayout.Columns.size();
    // What each shown position of a row shows, worked out before its markup,
    // as a text's room depends on its neighbours.
    struct TPosition {
        bool Covered = false; // by a merged area's cell
        bool Merged = false;
        int Colspan = 1, Rowspan = 1;
        int Index = -1; // the stored cell whose value and look it shows
        const TLook* Look = nullptr;
        int StyleKind = 0;
        bool TextReady = false;
        std::string Text; // made early for a text that may run over its neighbours
        TStoredCell Cell; // of Index
        std::string Frame; // of a merged area's first position: its borders from all its edge cells
    };
    std::vector<TPosition> positions(shown);
    std::vector<int> cellAt(shown);
    std::vector<TRowPosition> room(shown);
    TMemo& memo = FMemos[second ? 1 : 0];
    // The pieces of markup each position of a row and column repeats.
    std::vector<std::string> columnNumbers(shown);
    for (size_t at = 0; at < shown; ++at)
        AppendNumber(columnNumbers[at], FLayout.Columns[at]);
    int32_t lastXF = -1; // and its look: neighbours mostly share one
    const TLook* lastLook = nullptr;
    for (int place = first; place <= last; ++place) {
        const int row = FLayout.Rows[size_t(place)];
        rowCells.clear();
        walk.RowIndexes(row, rowCells);
        std::fill(cellAt.begin(), cellAt.end(), -1);
        for (const uint32_t index : rowCells) {
            const int col = cells.ColOf(int(index));
            if (col < FLayout.Range.FirstCol || col > FLayout.Range.LastCol)
                continue;
            if (const int at = FLayout.ColumnPlace[size_t(col - FLayout.Range.FirstCol)]; at >= 0)
                cellAt[size_t(at)] = int(index);
        }

        for (size_t at = 0; at < shown; ++at) {
            TPosition& p = positions[at];
            p.Covered = p.Merged = p.TextReady = false;
            p.Colspan = p.Rowspan = 1;
            p.StyleKind = 0;
            p.Text.clear();
            p.Frame.clear();
            const int col = FLayout.Columns[at];
            p.Index = cellAt[at];
            TRangeRect area;
            int lookRow = row, lookCol = col;
            if (FLayout.Merged.Find(row, col, area)) {
                p.Merged = true;
                int firstPlace = -1;
                p.Colspan = FLayout.ShownColumns(area, firstPlace);
                p.Covered = firstPlace != int(at) || FLayout.FirstShownRow(area) != row;
                p.Rowspan = FLayout.ShownRows(area);
                // The area shows its first position's value and look.
                p.Index = cells.IndexAt(area.FirstRow, area.FirstCol);
                lookRow = area.FirstRow;
                lookCol = area.FirstCol;
                if (!p.Covered && !MergedFrame(area, second, p.Frame))
                    return false; // only GetCell knows an edge cell's XF
            }
            const int32_t xf = p.Index >= 0 ? cells.XFIndexOf(p.Index) : EmptyPositionXF(lookRow, lookCol, second);
            if (xf < 0)
                return false; // only GetCell knows it, which the second thread must not call
            // The looks were all made before the rows; a combination GetCell
            // makes only now (the first position of a merged area outside the
            // page) has the standard look, as its class is not in the style sheet.
            if (xf != lastXF) {
                auto found = FLooks.find(xf);
                if (found == FLooks.end())
                    found = FLooks.find(standard);
                lastXF = xf;
                lastLook = &found->second;
            }
            p.Look = lastLook;

            TRowPosition& r = room[at];
            r = TRowPosition {};
            r.WidthPx = FLayout.ColumnPixels[at];
            r.Merged = p.Merged;
            r.HAlign = EffectiveHAlign(p.Look->XF.HAlign, TCellValueKind::Empty);
            if (p.Index < 0)
                continue;
            p.Cell = cells.Stored(p.Index);
            const TVariant& value = p.Cell.Value();
            r.Kind = ValueKindOf(value);
            r.HasContent = r.Kind != TCellValueKind::Empty;
            const bool lineBreak = r.Kind == TCellValueKind::Text &&
                                   (value.IsWide() ? value.AsWide().find(u'\n') != std::u16string::npos
                                                   : value.IsString() && value.AsString().find('\n') != std::string::npos);
            p.StyleKind = lineBreak ? 5 : int(r.Kind);
            r.HAlign = EffectiveHAlign(p.Look->XF.HAlign, r.Kind);
            r.Wraps = WrapsText(p.Look->XF, lineBreak);
        }
        // Only a text with an empty neighbour can run over it: its width is estimated.
        for (size_t at = 0; at < shown; ++at) {
            TRowPosition& r = room[at];
            // The columns beyond the last one shown are empty too.
            const bool emptyBeside = (at > 0 && !room[at - 1].HasContent && !room[at - 1].Merged) || at + 1 == shown ||
                                     (at + 1 < shown && !room[at + 1].HasContent && !room[at + 1].Merged);
            if (r.Kind != TCellValueKind::Text || r.Merged || r.Wraps || !emptyBeside)
                continue;
            TPosition& p = positions[at];
            AppendCellText(p.Text, p.Cell, *p.Look, r.WidthPx, memo);
            p.TextReady = true;
            // Measured on the shown text, not on its markup (runs, colour, box).
            r.TextWidthPx = EstimateTextWidthPx(WideToUtf8(Display(p.Cell, *p.Look).Text), p.Look->Font);
        }
        std::vector<TOverflowSpan> spans = RowOverflow(room);
        // A left-aligned text that reaches the last column runs on beyond the
        // table, over the empty columns a spreadsheet shows there (at most one
        // text of a row reaches it).
        size_t beyondAt = shown;
        int beyondPx = 0;
        for (size_t at = 0; at < shown; ++at)
            if (room[at].HasContent && room[at].HAlign == AlignLeft && at + size_t(spans[at].Right) + 1 == shown) {
                int covered = 0;
                for (size_t n = at; n < shown; ++n)
                    covered += room[n].WidthPx;
                if (const int excess = room[at].TextWidthPx + 2 * CellPaddingPx - covered; excess > 0) {
                    beyondAt = at;
                    beyondPx = excess;
                }
            }
        // Centred across the empty positions to its right that share its alignment.
        for (size_t at = 0; at < shown; ++at)
            if (room[at].HasContent)
                if (const int across = CentreAcrossSpan(room, at); across > 0)
                    spans[at] = {0, across};

        const int height = FLayout.RowPixels[size_t(place)];
        out += "<tr data-r=\""sv;
        AppendNumber(out, row);
        out += '"';
        if (place < FLayout.FrozenRows) {
            out += " class=\"fr"sv;
            AppendNumber(out, place);
            out += '"';
        }
        if (height != FLayout.DefaultRowPixels) {
            out += " style=\"height:"sv;
            AppendNumber(out, height);
            out += "px\""sv;
        }
        out += ">\n"sv;
        // The room of a position's text: its column, or its merged area's shown columns.
        const auto AreaWidth = [this](size_t at, int colspan) {
            int width = 0;
            for (size_t n = at; n < at + size_t(colspan) && n < FLayout.ColumnPixels.size(); ++n)
                width += FLayout.ColumnPixels[n];
            return width;
        };
        // The height of a position's rows: its own, or its merged area's shown rows.
        const auto AreaHeight = [this](int firstPlace, int rowspan) {
            int height = 0;
            for (size_t n = size_t(firstPlace); n < size_t(firstPlace + rowspan) && n < FLayout.RowPixels.size(); ++n)
                height += FLayout.RowPixels[n];
            return height;
        };
        // A td names its column only where it is not the one after the previous td's.
        int nextCol = -1;
        for (size_t at = 0; at < shown; ++at) {
            const TPosition& p = positions[at];
            if (p.Covered)
                continue;
            const int col = FLayout.Columns[at];
            const bool namesColumn = col != nextCol;
            nextCol = p.Colspan == 1 ? col + 1 : -1;
            const TOverflowSpan span = at < spans.size() ? spans[at] : TOverflowSpan {};
            const bool runs = span.Left > 0 || span.Right > 0 || at == beyondAt;
            out += "<td class=\""sv;
            out += p.Look->ClassName[p.StyleKind];
            if (room[at].HasContent)
                out += KindClass(p.Cell.Value());
            if (int(at) < FLayout.FrozenColumns) {
                out += " fc"sv;
                AppendNumber(out, static_cast<long long>(at));
            }
            if (runs)
                out += " v"sv;
            const TComment* comment = nullptr;
            if (!FComments.empty())
                if (const auto found = FComments.find(Key(row, col)); found != FComments.end())
                    comment = found->second;
            if (comment)
                out += " qn"sv;
            out += '"';
            if (namesColumn) {
                out += " data-c=\""sv;
                out += columnNumbers[at];
                out += '"';
            }
            if (comment)
                out += " tabindex=\"0\""sv;
            if (!FTargets.empty() && FTargets.count(Key(row, col)))
                out += " id=\"" + CellFragment(row, col) + "\"";
            if (p.Colspan > 1) {
                out += " colspan=\""sv;
                AppendNumber(out, p.Colspan);
                out += '"';
            }
            if (p.Rowspan > 1) {
                out += " rowspan=\""sv;
                AppendNumber(out, p.Rowspan);
                out += '"';
            }
            if (!p.Frame.empty())
                out += " style=\"" + TXLSWriterHTML::HTMLAttributeText(p.Frame) + "\"";
            out += '>';
            if (room[at].HasContent) {
                std::string link;
                if (!FSheet.Notes().Hyperlinks().empty())
                    link = LinkStartTag(row, col);
                if (runs) {
                    long long width = at == beyondAt ? beyondPx : 0, before = 0;
                    for (size_t n = at - size_t(span.Left); n <= at + size_t(span.Right); ++n)
                        width += FLayout.ColumnPixels[n];
                    for (size_t n = at - size_t(span.Left); n < at; ++n)
                        before += FLayout.ColumnPixels[n];
                    out += "<div class=\"o\" style=\"width:"sv;
                    AppendNumber(out, width);
                    out += "px"sv;
                    if (before) {
                        out += ";margin-left:-"sv;
                        AppendNumber(out, before + CellPaddingPx);
                        out += "px"sv;
                    }
                    out += "\">"sv;
                }
                // Wrapped text keeps to the height of its rows, as the sheet stores
                // it, and is cut where they end; a table row would grow instead.
                const bool wraps = room[at].Wraps;
                if (wraps) {
                    out += "<div class=\"w\" style=\"max-height:"sv;
                    AppendNumber(out, std::max(0, AreaHeight(place, p.Rowspan) - 1));
                    out += "px\">"sv;
                }
                out += link;
                if (p.TextReady)
                    out += p.Text;
                else
                    AppendCellText(out, p.Cell, *p.Look, AreaWidth(at, p.Colspan), memo);
                if (!link.empty())
                    out += "</a>"sv;
                if (wraps)
                    out += "</div>"sv;
                if (runs)
                    out += "</div>"sv;
            }
            if (comment)
                out += CommentBoxMarkup(*comment, true);
            out += "</td>\n"sv;
        }
        out += "</tr>\n"sv;
    }
    return true;
}

void TFullPageWriter::AppendCellText(std::string& out, const TStoredCell& cell, const TLook& look, int widthPx,
                                     TMemo& memo) const
{
    if (!look.TextBox.empty())
        out += "<span style=\"" + TXLSWriterHTML::HTMLAttributeText(look.TextBox) + "\">";
    const TVariant& value = cell.Value();
    // The text memo keys a text by its value alone: only a text its format
    // shows as it is, without runs, goes through it.
    const bool text = value.IsWide() || value.IsString();
    if (RepeatsText(look.XF) && (text || value.IsNumeric())) {
        // Fill alignment: the text repeated across its column.
        const TFullDisplay display = Display(cell, look);
        AppendColoredText(out, RepeatedFillText(WideToUtf8(display.Text), look.Font, widthPx), display);
    } else if (text && look.TextAsIs && !FSheet.Notes().RunsAt(cell.Row, cell.Col))
        AppendThroughMemo(memo.Texts, out, cell, look.NumberFormat,
                          [&](std::string& piece) { piece += CellText(cell, look, widthPx); });
    else if (value.IsNumeric())
        AppendNumberText(out, cell, look, widthPx, memo);
    else
        out += CellText(cell, look, widthPx);
    if (!look.TextBox.empty())
        out += "</span>"sv;
}

void TFullPageWriter::AppendNumberText(std::string& out, const TStoredCell& cell, const TLook& look, int widthPx,
                                       TMemo& memo) const
{
    const TVariant& value = cell.Value();
    // Whole numbers, fractions and dates may share their bits: each has a key of its own.
    const int kind = value.IsInteger() ? 0 : value.IsDate() ? 1 : 2;
    const void* key = &look.StyleClass[kind];
    const uint64_t bits = value.IsInteger() ? std::bit_cast<uint64_t>(value.AsInt64())
                                            : std::bit_cast<uint64_t>(value.AsDouble());
    // Dates repeat and walk the table's places in order; other numbers seldom repeat.
    const bool keep = value.IsDate();
    if (const TNumberText* kept = keep ? memo.Numbers.Find(key, bits) : nullptr;
        kept && kept->FromWidthPx <= widthPx && widthPx <= kept->ToWidthPx) {
        out.append(kept->Text, kept->Length);
        return;
    }
    TFullDisplay& display = memo.Display;
    std::string& shown = memo.Shown;
    shown.clear();
    const TStyleTables& tables = *FSheet.StyleTables();
    const TPalette& palette = tables.Palette ? *tables.Palette : TPalette::Default();
    if (!FullDisplayUtf8(look.DisplayFormat, value, *FLocale, FDate1904, palette, display, shown)) {
        if (display.HasFill()) {
            out += CellText(cell, look, widthPx); // fills its column, whatever its width
            return;
        }
        AppendUtf8(shown, display.Text);
    }
    const size_t start = out.size();
    const TShownNumber made = AppendShownNumber(out, value.AsDouble(), shown, display, look, widthPx);
    const std::string_view text = std::string_view(out).substr(start);
    if (keep && made.Whole && text.size() <= sizeof(TNumberText::Text)) {
        TNumberText& place = memo.Numbers.Keep(key, bits);
        place.FromWidthPx = static_cast<uint16_t>(std::min(made.FromWidthPx, 0xFFFF));
        place.ToWidthPx = static_cast<uint16_t>(std::min(made.ToWidthPx, 0xFFFF));
        place.Length = static_cast<uint8_t>(text.size());
        std::memcpy(place.Text, text.data(), text.size());
    }
}

TFullPageWriter::TShownNumber TFullPageWriter::AppendShownNumber(std::string& out, double value,
                                                                 const std::string& shown,
                                                                 const TFullDisplay& display, const TLook& look,
                                                                 int widthPx) const
{
    // Shown as it is where it fits the browser's room, else as a spreadsheet fits it.
    const int shownPx = EstimateTextWidthPx(shown, look.Font);
    if (shownPx + 2 * CellPaddingPx <= widthPx) {
        AppendColoredText(out, shown, display);
        return {true, shownPx + 2 * CellPaddingPx, std::numeric_limits<int>::max()};
    }
    int sheetPx = SheetTextWidthPx(shown, look.Font);
    const std::string fitted = sheetPx <= widthPx
                                   ? shown
                                   : FitNumberText(value, shown, look.GeneralFormat, look.Font, widthPx, *FLocale);
    const bool whole = fitted == shown;
    const int pagePx = whole ? shownPx : EstimateTextWidthPx(fitted, look.Font);
    const int paddedPx = pagePx + 2 * CellPaddingPx;
    TShownNumber made {whole, paddedPx, std::numeric_limits<int>::max()};
    if (!whole)
        sheetPx = SheetTextWidthPx(fitted, look.Font);
    if (paddedPx <= widthPx || sheetPx > widthPx) {
        AppendColoredText(out, fitted, display);
        return made;
    }
    // The spreadsheet shows it, drawing it narrower than a browser does:
    // drawn as narrow here, over the cell's padding.
    size_t characters = 0;
    for (const char c : fitted)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const double squeeze = double(pagePx - sheetPx) / double(std::max<size_t>(characters, 1));
    out += "<span class=\"sq"sv;
    AppendNumber(out, std::clamp(static_cast<long long>(std::ceil(squeeze / kSqueezeStepPx)), 1LL, kSqueezeSteps));
    out += "\">"sv;
    AppendColoredText(out, fitted, display);
    out += "</span>"sv;
    made.FromWidthPx = sheetPx;
    made.ToWidthPx = paddedPx - 1;
    return made;
}

std::string TFullPageWriter::CellText(const TStoredCell& cell, const TLook& look, int widthPx) const
{
    const TVariant& value = cell.Value();
    if (value.IsWide() || value.IsString())
        if (const TTextRuns* runs = FSheet.Notes().RunsAt(cell.Row, cell.Col))
            return RichText(value.IsWide() ? value.AsWide() : AnsiToWide(value.AsString()), *runs, look);
    const TFullDisplay display = Display(cell, look);
    const int room = widthPx - 2 * CellPaddingPx;
    std::string shown;
    if (display.HasFill()) {
        // As many fill characters as fit beside the text, at least one.
        const int textPx = EstimateTextWidthPx(WideToUtf8(display.Text), look.Font);
        const int fillPx = std::max(1, EstimateTextWidthPx(WideToUtf8(std::u16string(1, display.Fill)), look.Font));
        shown = WideToUtf8(display.Filled(size_t(std::max(1, (room - textPx) / fillPx))));
    } else {
        shown = WideToUtf8(display.Text);
    }
    std::string text;
    AppendColoredText(text, shown, display);
    return text;
}

TFullDisplay TFullPageWriter::Display(const TStoredCell& cell, const TLook& look) const
{
    TFullDisplay display;
    Display(cell, look, display);
    return display;
}

void TFullPageWriter::Display(const TStoredCell& cell, const TLook& look, TFullDisplay& display) const
{
    const TStyleTables& tables = *FSheet.StyleTables();
    const TPalette& palette = tables.Palette ? *tables.Palette : TPalette::Default();
    FullDisplayText(look.DisplayFormat, cell.Value(), *FLocale, FDate1904, palette, display);
}

std::string TFullPageWriter::RichText(const std::u16string& text, const TTextRuns& runs, const TLook& look) const
{
    const TStyleTables& tables = *FSheet.StyleTables();
    const TPalette& palette = tables.Palette ? *tables.Palette : TPalette::Default();
    const TVirtualFontTable& fonts = *tables.FontTable;
    // Before the first run the cell's own font holds; runs out of order or
    // past the text's end are taken as far as they make sense.
    size_t at = 0;
    std::string out;
    for (size_t r = 0; r <= runs.size() && at < text.size(); ++r) {
        const size_t end = r < runs.size() ? std::min<size_t>(runs[r].FirstChar, text.size()) : text.size();
        if (end > at) {
            const std::string piece = Escaped(text.substr(at, end - at));
            if (r == 0) {
                out += piece;
            } else {
                // The file numbers fonts leaving out index 4, the table holds them in a row.
                const uint16_t font = runs[r - 1].FontIndex;
                const int position = font > 4 ? font - 1 : font == 4 ? -1 : font;
                const TFontRecord record = position >= 0 && position < fonts.Count() ? fonts.Get(position) : look.Font;
                out += "<span style=\"" + TXLSWriterHTML::HTMLAttributeText(FullFontStyle(record, palette)) + "\">" +
                       piece + "</span>";
            }
            at = end;
        }
    }
    return out;
}
