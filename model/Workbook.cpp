/*
 * Keeps the sheets in an owning vector plus a name index that Add and Renamed keep in step, and
 * builds, resets and frees the style tables that the shared TStyleTables context points at.
 */
#include "model/Workbook.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "styles/XLSError.h"

// ---- TSheets ----

TSheet* TSheets::Add(const std::u16string& name)
{
    // Validation runs before the sheet is built, so a rejected name leaves both the list and the
    // index untouched.
    if (const uint8_t code = ValidateName(name))
        throw EXLSError(code);
    auto sheet = std::make_unique<TSheet>(FWorkbook);
    sheet->SetName(name);
    FSheets.push_back(std::move(sheet));
    // Set after the push, so the first sheet gets index 0.
    FSheets.back()->FIndex = Count() - 1;
    FByName.emplace(FSheets.back()->Name(), FSheets.back().get());
    return FSheets.back().get();
}

void TSheets::Renamed(TSheet* sheet, const std::u16string& oldName)
{
    FByName.erase(oldName);
    FByName.emplace(sheet->Name(), sheet);
}

TSheet* TSheets::Items(int index) const
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index, true);
    return FSheets[static_cast<size_t>(index)].get();
}

TSheet* TSheets::FindByName(const std::u16string& name) const
{
    const auto found = FByName.find(name);
    return found == FByName.end() ? nullptr : found->second;
}

uint8_t TSheets::ValidateName(const std::u16string& name) const
{
    if (name.empty() || name.size() > 255)
        return 7;
    const std::string ansi = WideToAnsi(name);
    // Blank means every byte is a space or control; characters the code page lacks become '?', so
    // a name made only of them is never blank.
    const bool blank = std::all_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
    if (blank || FindByName(name))
        return 6;
    return 0;
}

void TSheets::Clear()
{
    FByName.clear();
    FSheets.clear();
}

// ---- TWorkbook ----

TWorkbook::TWorkbook(int sheetCount)
    : FSheets(std::make_unique<TSheets>(this)),
      FFormatStrings(std::make_unique<TFormatStrings>()),
      FFontTable(std::make_unique<TVirtualFontTable>()),
      FXFTable(std::make_unique<TVirtualXFTable>())
{
    FStyleTables = {FFontTable.get(), FXFTable.get(), FFormatStrings.get(), &FPalette, &FExactColors};
    for (int i = 1; i <= sheetCount; ++i) {
        const std::string name = "Sheet" + std::to_string(i);
        FSheets->Add(std::u16string(name.begin(), name.end()));
    }
}

TWorkbook::~TWorkbook()
{
    // The sheets go first, before the tables that the style context hands them.
    FSheets.reset();
    FFormatStrings.reset();
    FFontTable.reset();
    FXFTable.reset();
}

void TWorkbook::Clear()
{
    FSheets->Clear();
    FFormatStrings = std::make_unique<TFormatStrings>();
    FFontTable = std::make_unique<TVirtualFontTable>();
    // The fresh tables are new objects, so the context's pointers are set again; the XF table and
    // exact colours keep theirs.
    FStyleTables.FontTable = FFontTable.get();
    FStyleTables.FormatStrings = FFormatStrings.get();
    FPalette.Reset();
    Date1904 = false;
}
