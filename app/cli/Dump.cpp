#include "app/cli/Dump.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <vector>

#include "model/DisplayText.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "reading/XLSFile.h"
#include "styles/ErrorValues.h"
#include "styles/ColumnLetters.h"
#include "styles/ValueText.h"

namespace {

std::u16string WideOf(const TVariant& value)
{
    return value.IsWide() ? value.AsWide() : AnsiToWide(value.AsString());
}

std::string ShortestNumber(double x)
{
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, x);
    return std::string(digits, result.ptr);
}

// A serial date (days since 1899-12-30, time as fraction), to the second,
// through the program's own date formatter so that both agree on the calendar.
std::string DateText(double serial)
{
    return FormatDateText("yyyy-mm-dd\"T\"hh:nn:ss", serial, LocaleEnUS());
}

// A merged area stores every cell it covers; the listing shows only those
// that hold something, so that its length follows the file's content.
bool HoldsNothingButTheMergedFlag(const TStoredCell& cell, const TFormulaText& formula)
{
    return cell.XFRecord().Merged && cell.Value().IsEmpty() && formula.Text.empty() && cell.Hyperlink().empty();
}

// The escaped form of a character DumpEscape writes in two, or null.
const char* EscapeOf(char c)
{
    switch (c) {
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\\': return "\\\\";
    default: return nullptr;
    }
}

// ASCII without a character to escape reads the same in the 8-bit code page
// and in UTF-8, and is listed as it is.
bool ListedAsItIs(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && !EscapeOf(c); });
}

// The formula field: the text, or its first kDumpFormulaLimit bytes and the
// mark. Formula texts are mostly ASCII; they skip the two conversions.
std::string FormulaField(const TFormulaText& formula)
{
    std::string field = ListedAsItIs(formula.Text) ? formula.Text : DumpEscape(AnsiToWide(formula.Text));
    if (formula.Cut) field += kDumpFormulaCutMark;
    return field;
}

} // namespace

std::string DumpEscape(const std::u16string& text)
{
    const std::string utf8 = WideToUtf8(text);
    std::string escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8) {
        if (const char* escape = EscapeOf(c))
            escaped += escape;
        else
            escaped += c;
    }
    return escaped;
}

std::string DumpValueKind(const TVariant& value)
{
    if (value.IsDate())
        return "date";
    if (value.IsNumeric())
        return "number";
    if (value.IsWide() || value.IsString())
        return "string";
    if (value.IsBoolean())
        return "boolean";
    if (value.IsError())
        return "error";
    return "empty";
}

std::string DumpValueText(const TVariant& value)
{
    if (value.IsDate())
        return DateText(value.AsDouble());
    if (value.IsInteger())
        return std::to_string(value.AsInt64());
    if (value.IsFloat())
        return ShortestNumber(value.AsDouble());
    if (value.IsWide() || value.IsString())
        return DumpEscape(WideOf(value));
    if (value.IsBoolean())
        return value.AsBoolean() ? "TRUE" : "FALSE";
    if (value.IsError())
        return ErrorValueText(static_cast<int>(value.AsInt64()));
    return "";
}

void DumpWorkbook(TXLSFile& file, std::ostream& out, TPageKind page)
{
    const bool full = page != TPageKind::Classic;
    TSheets& sheets = file.Workbook().Sheets();
    for (int s = 0; s < sheets.Count(); ++s) {
        TSheet& sheet = *sheets.Items(s);
        out << "# sheet " << s + 1 << ": " << WideToUtf8(sheet.Name()) << "\n";
        const TCells& store = sheet.Cells();
        std::vector<uint32_t> row;
        for (int r = store.NextRow(0); r >= 0; r = store.NextRow(r + 1)) {
            row.clear();
            store.RowIndexes(r, row);
            for (const uint32_t index : row) {
                const TStoredCell cell = store.Stored(int(index));
                const TFormulaText formula = file.FormulaText(s, cell, kDumpFormulaLimit);
                if (HoldsNothingButTheMergedFlag(cell, formula))
                    continue;
                out << ColumnLetters(cell.Col) << cell.Row + 1 << '\t' << DumpValueKind(cell.Value()) << '\t'
                    << DumpValueText(cell.Value()) << '\t' << DumpEscape(full ? FullDisplay(cell).Filled(1) : DisplayText(cell)) << '\t'
                    << FormulaField(formula) << "\n";
            }
        }
        DumpSheetNotes(sheet.Notes(), out);
    }
}

void DumpSheetNotes(const TSheetNotes& notes, std::ostream& out)
{
    for (const TComment& comment : notes.Comments)
        out << "# comment " << ColumnLetters(comment.Col) << comment.Row + 1 << '\t' << DumpEscape(comment.Author)
            << '\t' << DumpEscape(comment.Text) << "\n";
    if (notes.FormControls > 0 || notes.Charts > 0)
        out << "# objects\tform controls " << notes.FormControls << "\tcharts " << notes.Charts << "\n";
}

int DumpWorkbookFile(const std::string& source, const std::u16string& password, std::ostream& out, TPageKind page)
{
    TXLSFile file;
    file.OpenFile(Utf8ToWide(source), password);
    DumpWorkbook(file, out, page);
    out.flush();
    return 0;
}
