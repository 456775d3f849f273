/*
 * Finds the sheet and cell a link's location names and builds the full page's href for it.
 * FindWorkbookPlace splits the location into a sheet part and a cell part and reads them with
 * SheetNamed and ReadCellName; if that fails and there is no sheet part, it falls back to a
 * defined name. FullPageLinkHref joins the page that pageOf gives for that sheet with the
 * CellFragment of the cell, but a link with an address goes to LinkHref instead.
 */
#include "html/LinkTargets.h"

#include "html/LinkAddress.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "styles/ColumnLetters.h"

namespace {

// "$B$5" or "b5": column letters, row digits, each after an optional "$".
bool ReadCellName(const std::u16string& text, int& row, int& col)
{
    // At most three letters and six digits are read, only columns 1..256 and rows 1..65536 pass,
    // and the whole text must be used: "IV65536" gives col 255 (9*26+22-1) and row 65535, while
    // "A0" and "B5x" fail.
    size_t at = 0;
    if (at < text.size() && text[at] == u'$')
        ++at;
    int column = 0, letters = 0;
    while (at < text.size() && ((text[at] | 0x20) >= u'a' && (text[at] | 0x20) <= u'z') && letters < 3) {
        column = column * 26 + ((text[at] | 0x20) - u'a' + 1);
        ++at;
        ++letters;
    }
    if (letters == 0 || column > 256)
        return false;
    if (at < text.size() && text[at] == u'$')
        ++at;
    long number = 0;
    int digits = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && digits < 6) {
        number = number * 10 + (text[at] - u'0');
        ++at;
        ++digits;
    }
    if (digits == 0 || number < 1 || number > 65536 || at != text.size())
        return false;
    row = int(number - 1);
    col = column - 1;
    return true;
}

int SheetNamed(const TWorkbook& workbook, std::u16string name)
{
    // A quoted name loses its quotes and each doubled quote becomes one, so "'It''s'" looks up
    // "It's"; the search resumes past the quote that stays.
    if (name.size() >= 2 && name.front() == u'\'' && name.back() == u'\'') {
        name = name.substr(1, name.size() - 2);
        for (size_t at = name.find(u"''"); at != std::u16string::npos; at = name.find(u"''", at + 1))
            name.erase(at, 1);
    }
    const TSheet* sheet = workbook.Sheets().FindByName(name);
    return sheet ? sheet->Index() : -1;
}

} // namespace

bool FindWorkbookPlace(const TWorkbook& workbook, int ownSheet, const std::u16string& location,
                       TWorkbookPlace& place)
{
    std::u16string sheetPart, cellPart = location;
    // The split is at the last "!", so a sheet name holding "!" stays whole; from "'Sheet
    // 2'!$B$5:$C$6" the cell part ends up as "$B$5" once the range end is dropped.
    if (const size_t bang = location.rfind(u'!'); bang != std::u16string::npos) {
        sheetPart = location.substr(0, bang);
        cellPart = location.substr(bang + 1);
    }
    if (const size_t colon = cellPart.find(u':'); colon != std::u16string::npos)
        cellPart.erase(colon);
    const int sheet = sheetPart.empty() ? ownSheet : SheetNamed(workbook, sheetPart);
    if (sheet >= 0 && sheet < workbook.Sheets().Count() && ReadCellName(cellPart, place.Row, place.Col)) {
        place.Sheet = sheet;
        return true;
    }
    // A defined name: the first rectangle of the range of that name.
    if (!sheetPart.empty())
        return false;
    // Only a location without a sheet part gets here; the whole location, in ANSI, is matched
    // against the names of non-merged ranges sheet by sheet, and the first match wins.
    const std::string name = WideToAnsi(location);
    for (int s = 0; s < workbook.Sheets().Count(); ++s) {
        const TRanges& ranges = workbook.Sheets().Items(s)->Ranges();
        for (int r = 0; r < ranges.Count(); ++r) {
            const TRange& range = *ranges.Items(r);
            if (!range.Merged() && range.Count() > 0 && range.Name() == name) {
                const TRangeRect rect = range.Rect(0);
                place = {s, rect.FirstRow, rect.FirstCol};
                return true;
            }
        }
    }
    return false;
}

std::string CellFragment(int row, int col)
{
    return ColumnLetters(col) + std::to_string(row + 1);
}

std::u16string FullPageLinkHref(const THyperlink& link, const TWorkbook& workbook, int ownSheet,
                                const std::function<std::optional<std::u16string>(int sheet)>& pageOf)
{
    // A link with an address ignores the workbook, and its location only becomes the fragment
    // LinkHref appends.
    if (!link.Address.empty())
        return LinkHref(link);
    TWorkbookPlace place;
    if (!FindWorkbookPlace(workbook, ownSheet, link.Location, place))
        return {};
    const std::optional<std::u16string> page = pageOf(place.Sheet);
    if (!page)
        return {};
    const std::string fragment = CellFragment(place.Row, place.Col);
    return *page + u'#' + std::u16string(fragment.begin(), fragment.end());
}
