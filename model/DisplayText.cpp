/*
 * Turns a stored cell into the text a sheet shows for it. The number format comes from the owner's
 * XF table and format list, and the 1904 date base from the workbook. A missing owner, table or
 * workbook falls back to General and to no 1904 base. Numeric values go through the number
 * formatter, any other value through its plain value text.
 */
#include "model/DisplayText.h"

#include "model/Sheet.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "styles/ValueText.h"
#include "styles/XLSFormatStr.h"

namespace {

// The number format of the cell's XF record; a position outside the list
// shows as "General" (an empty text).
const TNumberFormat& FormatOf(const TStoredCell& cell)
{
    static const TNumberFormat general{0, std::string()};
    const TStyleTables* tables = cell.Owner ? cell.Owner->StyleTables() : nullptr;
    if (!tables || !tables->XFTable || !tables->FormatStrings) return general;
    const int pos = tables->XFTable->GetOrDefault(cell.XFIndex).FormatIndex;
    return pos < tables->FormatStrings->Count() ? tables->FormatStrings->At(pos) : general;
}

bool Date1904Of(const TStoredCell& cell)
{
    const TSheet* sheet = cell.Owner ? cell.Owner->Sheet() : nullptr;
    return sheet && sheet->Workbook() && sheet->Workbook()->Date1904;
}

} // namespace

bool NumberDisplayText(const TStoredCell& cell, std::string& text)
{
    const TVariant& value = cell.Value();
    // A value that is not numeric leaves `text` untouched and returns false, which sends
    // DisplayText to the value's own text.
    if (!value.IsNumeric())
        return false;
    text = NumberText(FormatOf(cell).Format, value, UserLocale(), Date1904Of(cell));
    return true;
}

TFullDisplay FullDisplay(const TStoredCell& cell)
{
    const TStyleTables* tables = cell.Owner ? cell.Owner->StyleTables() : nullptr;
    // Without style tables or their palette, the default palette colours the result.
    const TPalette& palette = tables && tables->Palette ? *tables->Palette : TPalette::Default();
    return FullDisplayText(FormatOf(cell), cell.Value(), UserLocale(), Date1904Of(cell), palette);
}

std::u16string DisplayText(const TStoredCell& cell)
{
    std::string text;
    if (NumberDisplayText(cell, text))
        return WithForeign(text, FormatOf(cell).Foreign);
    return DisplayTextOf(cell.Value(), std::string(), UserLocale());
}
