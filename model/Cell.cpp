/*
 * Keeps a sheet's cells and their style use counts. TCells stores most cells as compact records in
 * FRecords, with wide numbers in FNumbers and texts in FTexts, and indexes them by row in FRows as
 * either a dense run or sorted column entries. A record becomes a TCell object, and its record is
 * marked with kKindCellObject, only when CellOf asks for it. GetCell hands out a pending TCell for
 * an empty position, and Changed moves it into the store. StoreNew and MergeArea write records
 * directly, repeating the XF and font use-count moves a TCell object would have made, with
 * TMergeFlagger, FFontReset and the combined-format cache remembering those outcomes.
 */
#include "model/Cell.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "model/RowCol.h"
#include "model/Sheet.h"
#include "platform/CodePage.h"
#include "styles/XLSError.h"

namespace {

// The key of a row format and a column format in the store's combined formats.
uint64_t FormatPair(int32_t rowXF, int32_t columnXF)
{
    // Row XF in the high 32 bits and column XF in the low 32 bits. Casting to uint32_t first stops
    // a negative column index from sign-extending over the row half; row 3 and column 7 give
    // 0x0000000300000007.
    return (static_cast<uint64_t>(static_cast<uint32_t>(rowXF)) << 32) | static_cast<uint32_t>(columnXF);
}

const char kSeparator[] = "\xFF\x00\xFF\x63";
constexpr size_t kSeparatorSize = 4;

// Appends separator, tag, separator, value, separator, and nothing at all for an empty value, so a
// cell with neither formula nor link gives an empty result.
void AppendAttribute(std::string& out, char tag, const std::string& value)
{
    if (value.empty())
        return;
    // Built with the explicit size so that every byte of kSeparator is kept; building it from the
    // bare char pointer would stop at the first zero byte.
    const std::string separator(kSeparator, kSeparatorSize);
    out += separator;
    out += tag;
    out += separator;
    out += value;
    out += separator;
}

// The variant types that SetValue and PackValue accept. Any other type makes SetValue throw and
// PackValue return false.
bool AcceptedType(uint16_t type)
{
    return (type >= varSmallint && type <= varOleStr) || type == varError || type == varBoolean ||
           (type >= varShortInt && type <= varInt64) || type == varString;
}

// Wide texts are measured with AnsiLengthOf and narrow ones by byte count. The result is checked
// against the 65535 limit.
size_t StringLengthOf(const TVariant& value)
{
    return value.IsWide() ? AnsiLengthOf(value.AsWide()) : value.AsString().size();
}

// SetValue gives a cell this format position when its first date value arrives under format
// position 0. StoreNew declines those values, so that edit always goes through a cell object.
constexpr uint16_t kShortDatePosition = 13; // "mm/dd/yy"

} // namespace

namespace {

// SetMerged(true) on many cells that share a few formats: what the first
// cell of a format did (the merged twin of its record, and the record that
// gave up a use) is repeated for the others without editing the record again.
class TMergeFlagger {
public:
    // Merged is the XF the first cell of a format ended on after SetMerged(true). Released is the
    // record index that flagging gave a use back to.
    struct TTwin {
        int32_t Merged;
        int Released;
    };

    // Holds a reference to the table, so a flagger must not outlive it; MergeArea keeps one for
    // the length of a call.
    explicit TMergeFlagger(TVirtualXFTable& xfs) : FXFs(xfs) {}

    // For the first cell of a format, the earliest equal record is noted before SetMerged edits
    // it, because that is the index whose use goes back. Later cells of the same format repeat the
    // recorded Release and AddRef and are pointed straight at the twin.
    void Flag(TCell& cell)
    {
        const int32_t before = cell.XFIndex();
        const auto known = FTwins.find(before);
        if (known == FTwins.end()) {
            // Replace releases the earliest record equal to the loaded one.
            const int released = FXFs.Table().IndexOf(FXFs.Table().Get(before));
            cell.SetMerged(true);
            FTwins.emplace(before, TTwin {cell.XFIndex(), released});
            return;
        }
        const TTwin twin = known->second;
        if (twin.Merged == before)
            return; // the record has the flag already: SetMerged changes nothing
        // The same two count moves the first cell's copy-on-write made. SetXFIndex then moves the
        // cell onto the merged record.
        FXFs.Release(twin.Released);
        FXFs.AddRef(twin.Merged);
        cell.SetXFIndex(twin.Merged);
    }

    // What flagging a cell of format `before` does, once a cell of it was flagged.
    const TTwin* Known(int32_t before) const
    {
        // The pointer stays valid while the flagger lives, because elements of an unordered_map
        // keep their addresses when it rehashes.
        const auto known = FTwins.find(before);
        return known == FTwins.end() ? nullptr : &known->second;
    }

private:
    TVirtualXFTable& FXFs;
    // Keyed by the XF index a cell had before it was flagged.
    std::unordered_map<int32_t, TTwin> FTwins;
};

} // namespace

// ---- TCell ----

TCell::TCell(TCells* owner, uint16_t row, uint16_t col) : TCustomXLSItem(owner)
{
    // The position is set before Clear and inheritance because InheritRowAndColumnStyle looks up
    // the row and column by Row() and Col().
    FData.Row = row;
    FData.Col = col;
    Clear();
    InheritRowAndColumnStyle();
}

// GetCell uses this to recycle the pending cell for another position. The font and XF uses of the
// old state are given back, and one use of the default XF is taken, as a fresh constructor would.
void TCell::Reinitialize(uint16_t row, uint16_t col)
{
    // What destroying this cell and creating a new one would do to the use counts.
    TStyleTables* tables = StyleTables();
    tables->FontTable->Release(FontIndex());
    tables->XFTable->Release(XFIndex());
    AssignXFIndex(tables->XFTable->DefaultIndex());
    tables->XFTable->AddRef(XFIndex());

    // As in the constructor, the new position must be in place before InheritRowAndColumnStyle
    // reads it.
    FData.Row = row;
    FData.Col = col;
    Clear();
    InheritRowAndColumnStyle();
}

void TCell::Clear()
{
    // Drops the formula and link texts and the value. The font and XF are then reset only when
    // they differ, so a cell already on font 0 and the default XF changes no use counts.
    FData.Texts.reset();
    FData.Value = TVariant();
    TStyleTables* tables = StyleTables();
    const uint16_t font = FontIndex();
    // Leaving a non-zero font: its use is given back, the XF is edited to font 0 through
    // ResetFontIndex, and font 0 gains a use.
    if (font != 0) {
        tables->FontTable->Release(font);
        ResetFontIndex();
        tables->FontTable->AddRef(0);
    }
    const int32_t defaultIndex = tables->XFTable->DefaultIndex();
    if (XFIndex() != defaultIndex) {
        tables->XFTable->Release(XFIndex());
        AssignXFIndex(defaultIndex);
        tables->XFTable->AddRef(defaultIndex);
    }
}

// Keeps the outcome of its last copy-on-write in the owner's FFontReset. A later unstored cell
// starting from the same XF, in the same table and table generation, repeats the two count moves
// instead of hashing records again.
void TCell::ResetFontIndex()
{
    // Every new cell of a sheet starts from the same record, so the
    // copy-on-write (hashing the record bytes to find the earliest equal
    // record and the edited one) is done once and its outcome repeated.
    TVirtualXFTable& xfs = *StyleTables()->XFTable;
    TCells::TFontReset& last = static_cast<TCells*>(Owner())->FFontReset;
    // Each of the four conditions must hold: a stored cell, another table, a changed generation or
    // another starting XF could each give a different outcome.
    if (!Stored() && last.Table == &xfs && last.Generation == xfs.Generation() && last.From == XFIndex()) {
        xfs.Release(last.Released);
        xfs.AddRef(last.Committed);
        AssignXFIndex(last.Committed);
        return;
    }
    const int32_t from = XFIndex();
    // Noted before SetFontIndex edits the record, since the copy-on-write releases the earliest
    // record equal to the one loaded.
    const int released = xfs.Table().IndexOf(xfs.Table().Get(from));
    SetFontIndex(0);
    // The generation is read after the edit, so the next call compares against the table as
    // SetFontIndex left it.
    last = {&xfs, xfs.Generation(), from, released, XFIndex()};
}

void TCell::InheritRowAndColumnStyle()
{
    TSheet* sheet = Owner()->Sheet();
    // Without a sheet there are no row or column formats, and the cell keeps the XF it has.
    if (!sheet)
        return;
    const int32_t d = StyleTables()->XFTable->DefaultIndex();
    const TRow* row = sheet->Rows().FindRow(Row());
    const TColumn* column = sheet->Columns().FindColumn(Col());
    // A row or column with no item counts as having the default XF.
    const int32_t r = row ? row->XFIndex() : d;
    const int32_t c = column ? column->XFIndex() : d;
    TCells& cells = *static_cast<TCells*>(Owner());
    bool combined = false;
    const int32_t inherited = cells.InheritedFormat(r, c, combined);
    // When either side is the default, InheritedFormat returns the other side's index and the cell
    // takes it directly.
    if (!combined) {
        AssignXFIndex(inherited);
        return;
    }
    // A pair worked out before: the cell's use moves from its current XF to the cached combined
    // one.
    if (inherited >= 0) {
        TVirtualXFTable& xfs = *StyleTables()->XFTable;
        xfs.Release(XFIndex());
        AssignXFIndex(inherited);
        xfs.AddRef(inherited);
        return;
    }

    // Both formatted, a pair not met before: the row's value unless it is
    // the default, then the column's. The outcome depends on the two records
    // only, so it is worked out once per pair.
    Owner()->SetUpdating(true);
    const TXFRecord rx = row->XFRecord(), cx = column->XFRecord();
    const TFontRecord rf = row->FontRecord(), cf = column->FontRecord();
    // Takes the row's value unless it equals the default, and the column's otherwise. With fill
    // patterns row 0 and column 1 the result is 1; with row 2 and column 1 it is 2.
    auto pick = [](auto rowValue, auto columnValue, auto defaultValue) {
        return rowValue != defaultValue ? rowValue : columnValue;
    };
    for (int side = 0; side < 4; ++side) {
        SetBorderColorIndex(side, pick(rx.BorderColor[side], cx.BorderColor[side], AutoBackgroundColor));
        SetBorderStyle(side, pick(rx.BorderStyle[side], cx.BorderStyle[side], uint8_t{0}));
    }
    SetFillColorIndex(pick(rx.FillColor, cx.FillColor, AutoBackgroundColor));
    SetPatternColorIndex(pick(rx.PatternColor, cx.PatternColor, AutoForegroundColor));
    SetFillPattern(pick(rx.FillPattern, cx.FillPattern, uint8_t{0}));
    SetFormatIndex(pick(rx.FormatIndex, cx.FormatIndex, uint16_t{0}));
    SetHorizontalAlignment(pick(rx.HAlign, cx.HAlign, uint8_t{0}));
    SetVerticalAlignment(pick(rx.VAlign, cx.VAlign, uint8_t{0}));
    SetRotation(pick(rx.Rotation, cx.Rotation, uint8_t{0}));
    SetIndent(pick(rx.Indent, cx.Indent, uint8_t{0}));
    // Flags combine with OR: the cell wraps, or is bold, when either the row or the column does.
    SetWrapText(rx.WrapText || cx.WrapText);
    SetFontBold(rf.Bold || cf.Bold);
    SetFontItalic(rf.Italic || cf.Italic);
    SetFontUnderline(rf.Underline || cf.Underline);
    SetFontStrikeout(rf.StrikeOut || cf.StrikeOut);
    SetFontUnderlineStyle(pick(rf.UnderlineKind, cf.UnderlineKind, uint8_t{0}));
    SetFontScript(pick(rf.Script, cf.Script, uint8_t{0}));
    const std::u16string rowName = rf.Name();
    // The row's font name wins unless it is "Arial", which is treated here as the default name.
    SetFontName(rowName != u"Arial" ? rowName : cf.Name());
    SetFontColorIndex(pick(rf.ColorIndex, cf.ColorIndex, AutoForegroundColor));
    SetFontSize(pick(rf.Size, cf.Size, uint16_t{10}));
    Owner()->SetUpdating(false);
    // CombinedFormats is fetched after the setters, because they may have changed the table
    // generations, and it clears itself when they did. The pair then maps to the XF the cell ended
    // on.
    cells.CombinedFormats()[FormatPair(r, c)] = XFIndex();
}

// Notifies even when the new value equals the old one. Only the value is assigned, and only if it
// differs.
void TCell::SetValue(const TVariant& value)
{
    if (!AcceptedType(value.Type()))
        throw EXLSError(3);
    if ((value.IsWide() || value.IsString()) && StringLengthOf(value) > 65535)
        throw EXLSError(3);
    // Only a cell's first date under format position 0 gets the short date format. A date
    // replacing a date leaves the format alone.
    if (value.IsDate() && !FData.Value.IsDate() && FormatIndex() == 0)
        SetFormatIndex(kShortDatePosition);
    if (!(value == FData.Value))
        FData.Value = value;
    NotifyChanged();
}

const std::string& TCell::Formula() const
{
    // A static empty string lets a reference be returned when the cell has no text attributes.
    static const std::string none;
    return FData.Texts ? FData.Texts->Formula : none;
}

void TCell::SetFormula(const std::string& text)
{
    if (text == Formula())
        return;
    // The text attributes are allocated on demand and freed again once both formula and hyperlink
    // are empty. A cell without either therefore holds a null pointer.
    if (!FData.Texts)
        FData.Texts = std::make_unique<TCellData::TTextAttributes>();
    FData.Texts->Formula = text;
    if (FData.Texts->Formula.empty() && FData.Texts->Hyperlink.empty())
        FData.Texts.reset();
    NotifyChanged();
}

const std::u16string& TCell::Hyperlink() const
{
    static const std::u16string none;
    return FData.Texts ? FData.Texts->Hyperlink : none;
}

// Setting a link also sets the font colour and underline. A cell without a value then shows the
// link text as its value.
void TCell::SetHyperlink(const std::u16string& text)
{
    if (text == Hyperlink())
        return;
    if (!FData.Texts)
        FData.Texts = std::make_unique<TCellData::TTextAttributes>();
    FData.Texts->Hyperlink = text;
    if (FData.Texts->Formula.empty() && FData.Texts->Hyperlink.empty())
        FData.Texts.reset();
    SetFontColorIndex(5);
    SetFontUnderline(true);
    if (FData.Value.IsEmpty())
        SetValue(TVariant::Wide(text));
    NotifyChanged();
}

// The formula part comes first, then the link part. The link's UTF-16 units are written low byte
// first, so u"A" becomes the bytes 0x41 0x00.
std::string TCell::Attributes() const
{
    std::string out;
    AppendAttribute(out, 'F', Formula());
    std::string link;
    for (char16_t unit : Hyperlink()) {
        link.push_back(static_cast<char>(unit & 0xFF));
        link.push_back(static_cast<char>(unit >> 8));
    }
    AppendAttribute(out, 'H', link);
    return out;
}

// Builds an object from a stored record for CellOf: the XF goes straight to the base, with no
// Clear or inheritance, so the record's use counts carry over unchanged.
TCell::TCell(TCells* owner, uint16_t row, uint16_t col, int32_t xfIndex, TVariant value)
    : TCustomXLSItem(owner, xfIndex)
{
    FData.Row = row;
    FData.Col = col;
    FData.Value = std::move(value);
}

// ---- TStoredCell ----

const std::string& TStoredCell::Formula() const
{
    static const std::string none;
    return FCell ? FCell->Formula() : none;
}

const std::u16string& TStoredCell::Hyperlink() const
{
    static const std::u16string none;
    return FCell ? FCell->Hyperlink() : none;
}

TXFRecord TStoredCell::XFRecord() const
{
    return Owner->StyleTables()->XFTable->GetOrDefault(XFIndex);
}

// The view points at the cell's own value, so it is only usable while that cell object lives.
TStoredCell TStoredCell::Of(const TCell& cell)
{
    TStoredCell stored;
    stored.Row = cell.Row();
    stored.Col = cell.Col();
    stored.XFIndex = cell.XFIndex();
    stored.Owner = static_cast<const TCells*>(cell.Owner());
    stored.FValue = &cell.Value();
    stored.FCell = &cell;
    return stored;
}

// ---- TCells ----

namespace {

// Record kinds beside the variant type codes up to varInt64.
constexpr uint8_t kKindCellObject = 0xFF;
constexpr uint8_t kKindString = 0xFE; // varString

// Row in the low 16 bits and column above them: row 2, column 3 gives 0x00030002.
uint32_t CellKeyValue(uint16_t row, uint16_t col)
{
    return row | (static_cast<uint32_t>(col) << 16);
}

} // namespace

TCells::TCells(TSheet* sheet, TStyleTables* styleTables) : TCustomXLSItems(sheet, styleTables, 16383, 4) {}

// Cell objects give back their own uses when destroyed; records are counted here. Each XF is
// released once with its total, together with the same number of uses of that XF's font.
TCells::~TCells()
{
    // A record holds the uses its cell object would give back.
    // Counted per XF first: a sheet's many records share a few formats.
    // A record's XF lies inside the table or is its default.
    TStyleTables* tables = StyleTables();
    // The max with 0 keeps a negative table count from becoming a huge size.
    std::vector<uint32_t> uses(static_cast<size_t>(std::max(0, tables->XFTable->Count())));
    std::unordered_map<int32_t, uint32_t> otherUses; // for XFs beyond the table, should there be any
    for (uint32_t i = 0; i < FRecords.size(); ++i)
        if (const TRecord& record = Record(i); record.Kind != kKindCellObject) {
            if (record.XF >= 0 && static_cast<size_t>(record.XF) < uses.size())
                ++uses[static_cast<size_t>(record.XF)];
            else
                ++otherUses[record.XF];
        }
    auto release = [&](int32_t xf, uint32_t count) {
        tables->FontTable->Table().Release(tables->XFTable->GetOrDefault(xf).FontIndex, count);
        tables->XFTable->Table().Release(xf, count);
    };
    for (size_t xf = 0; xf < uses.size(); ++xf)
        if (uses[xf] != 0)
            release(static_cast<int32_t>(xf), uses[xf]);
    for (const auto& [xf, count] : otherUses)
        release(xf, count);
}

uint32_t TCells::KeyValueOf(const TCustomXLSItem* item) const
{
    const auto* cell = static_cast<const TCell*>(item);
    return CellKeyValue(cell->Row(), cell->Col());
}

// The key's four bytes, lowest first: row 2, column 3 gives the bytes 02 00 03 00.
std::string TCells::CellKey(uint16_t row, uint16_t col)
{
    const uint32_t key = CellKeyValue(row, col);
    return std::string{static_cast<char>(key), static_cast<char>(key >> 8), static_cast<char>(key >> 16),
                       static_cast<char>(key >> 24)};
}

const TCells::TRowCells* TCells::RowCells(int row) const
{
    // FLastRow is set by the first RowFor, so a null value means the store has no rows at all.
    if (!FLastRow || row < 0)
        return nullptr;
    // Rows mostly come in order: the last one first.
    if (FLastRow->first == row)
        return &FLastRow->second;
    const auto found = FRows.find(static_cast<uint16_t>(row));
    // The cast to uint16_t wraps large rows, so the found key is compared with the int row. Row
    // 65537 looks up key 1, and 1 != 65537 gives null.
    return found == FRows.end() || found->first != row ? nullptr : &found->second;
}

// The first row at or after `row` that has stored cells, or -1 if there is none. A negative row
// starts from 0, and a row above 0xFFFF gives -1.
int TCells::NextRow(int row) const
{
    const auto next = FRows.lower_bound(static_cast<uint16_t>(std::clamp(row, 0, 0xFFFF)));
    return row > 0xFFFF || next == FRows.end() ? -1 : next->first;
}

int TCells::IndexAt(int row, int col) const
{
    if (col < 0 || col > 255)
        return -1;
    const TRowCells* found = RowCells(row);
    return found ? IndexIn(*found, col) : -1;
}

// Dense rows compute the index from the column offset: with FirstCol 4, First 10 and Count 3,
// column 5 gives 11 and column 7 gives -1. Sparse entries hold the column in the top 8 bits and
// the record index in the low 24 bits, sorted by column, so lower_bound on col<<24 finds that
// column's entry.
int TCells::IndexIn(const TRowCells& cells, int col)
{
    if (cells.Dense) {
        const int offset = col - cells.FirstCol;
        return offset >= 0 && offset < cells.Count ? static_cast<int>(cells.First) + offset : -1;
    }
    const uint32_t key = static_cast<uint32_t>(col) << 24;
    const auto at = std::lower_bound(cells.Entries.begin(), cells.Entries.end(), key);
    if (at == cells.Entries.end() || (*at >> 24) != static_cast<uint32_t>(col))
        return -1;
    return static_cast<int>(*at & 0xFFFFFF);
}

void TCells::RowIndexes(int row, std::vector<uint32_t>& out) const
{
    if (const TRowCells* found = RowCells(row))
        AppendIndexes(*found, out);
}

TCells::TRowWalk::TRowWalk(const TCells& cells) : FCells(cells) {}

// Keeps an iterator and the last row asked for. Rows asked in rising order cost only forward
// steps; std::map iterators stay valid when other rows are inserted.
void TCells::TRowWalk::RowIndexes(int row, std::vector<uint32_t>& out)
{
    const TRowMap& rows = FCells.FRows;
    if (row < 0 || row > 0xFFFF)
        return;
    const auto key = static_cast<uint16_t>(row);
    // Forward from the row asked for before; a step back searches again.
    if (!FAt || key < FAsked)
        FAt = rows.lower_bound(key);
    while (*FAt != rows.end() && (*FAt)->first < key)
        ++*FAt;
    FAsked = key;
    if (*FAt != rows.end() && (*FAt)->first == key)
        AppendIndexes((*FAt)->second, out);
}

// Appends in column order: a dense run gives First through First+Count-1, and sparse entries give
// their low 24 bits.
void TCells::AppendIndexes(const TRowCells& cells, std::vector<uint32_t>& out)
{
    if (cells.Dense) {
        for (uint32_t i = 0; i < cells.Count; ++i)
            out.push_back(cells.First + i);
        return;
    }
    for (const uint32_t entry : cells.Entries)
        out.push_back(entry & 0xFFFFFF);
}

// FLastRow is only ever moved to a new row above it, and map nodes never move, so it always points
// at the highest row. A row beyond it is therefore new and can be added with the end hint; any
// other row goes through the map.
TCells::TRowCells& TCells::RowFor(uint16_t row)
{
    // Cells mostly come row by row: the last row first.
    if (!FLastRow || FLastRow->first < row)
        FLastRow = &*FRows.emplace_hint(FRows.end(), row, TRowCells());
    return FLastRow->first == row ? FLastRow->second : FRows[row];
}

uint32_t TCells::AddRecord(const TRecord& record)
{
    return AddRecord(RowFor(record.Row), record);
}

// A row stays dense while each new record is both the next column and the next record index. With
// First 10, FirstCol 4 and Count 2, record 12 at column 6 makes Count 3. Record 12 at column 8, or
// record 20 at column 6, turns the run into sorted entries before the new entry is inserted.
uint32_t TCells::AddRecord(TRowCells& row, const TRecord& record)
{
    const auto index = static_cast<uint32_t>(FRecords.size());
    FRecords.push_back(record);
    if (row.Dense) {
        if (row.Count == 0) {
            row.First = index;
            row.FirstCol = record.Col;
            row.Count = 1;
            return index;
        }
        if (record.Col == row.FirstCol + row.Count && index == row.First + row.Count) {
            ++row.Count;
            return index;
        }
        for (uint32_t i = 0; i < row.Count; ++i)
            row.Entries.push_back(static_cast<uint32_t>(row.FirstCol + i) << 24 | (row.First + i));
        row.Dense = false;
    }
    const uint32_t entry = static_cast<uint32_t>(record.Col) << 24 | index;
    row.Entries.insert(std::upper_bound(row.Entries.begin(), row.Entries.end(), entry), entry);
    return index;
}

// Turns a plain record into a cell object on first request. The value is copied out before the
// record changes, because Stored reads the payload that is then overwritten with the object's
// slot. The TCell lives on the heap, so the returned pointer stays valid as FObjects grows.
TCell* TCells::CellOf(uint32_t index) const
{
    const TRecord& record = Record(index);
    if (record.Kind == kKindCellObject)
        return FObjects[record.Payload].get();
    TStoredCell stored = Stored(static_cast<int>(index));
    auto cell = std::unique_ptr<TCell>(
        new TCell(const_cast<TCells*>(this), record.Row, record.Col, record.XF, stored.Value()));
    TRecord& changed = const_cast<TCells*>(this)->Record(index);
    changed.Kind = kKindCellObject;
    changed.Payload = static_cast<uint32_t>(FObjects.size());
    FObjects.push_back(std::move(cell));
    return FObjects.back().get();
}

TCell* TCells::Items(int index) const
{
    // Indexes are record positions in insertion order, not row order.
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return CellOf(static_cast<uint32_t>(index));
}

int TCells::IndexOf(const TCustomXLSItem* item) const
{
    const auto* cell = static_cast<const TCell*>(item);
    return IndexAt(cell->Row(), cell->Col());
}

int32_t TCells::XFIndexOf(int index) const
{
    // Reads the XF without creating an object.
    const TRecord& record = Record(static_cast<uint32_t>(index));
    return record.Kind == kKindCellObject ? FObjects[record.Payload]->XFIndex() : record.XF;
}

// A value view that never creates an object. Wide numbers are rebuilt from FNumbers bits and
// narrow ones from the payload. Texts point into FTexts rather than being copied, so such a view
// lasts only until FTexts next grows.
TStoredCell TCells::Stored(int index) const
{
    const TRecord& record = Record(static_cast<uint32_t>(index));
    if (record.Kind == kKindCellObject)
        return TStoredCell::Of(*FObjects[record.Payload]);
    TStoredCell stored;
    stored.Row = record.Row;
    stored.Col = record.Col;
    stored.XFIndex = record.XF;
    stored.Owner = this;
    switch (record.Kind) {
    case varEmpty:
        break;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
        stored.FOwnValue = TVariant::Float(record.Kind, std::bit_cast<double>(FNumbers[record.Payload]));
        break;
    case varInt64:
        stored.FOwnValue = TVariant::Int(record.Kind, std::bit_cast<int64_t>(FNumbers[record.Payload]));
        break;
    case varBoolean:
        stored.FOwnValue = TVariant::Boolean(record.Payload != 0);
        break;
    case varLongWord:
        stored.FOwnValue = TVariant::Int(record.Kind, record.Payload);
        break;
    case varOleStr:
    case kKindString:
        stored.FValue = &FTexts[record.Payload];
        stored.FTextSlot = record.Payload;
        break;
    // Narrow values were stored as 32 bits, and the int32 cast restores their sign: payload
    // 0xFFFFFFFF becomes -1.
    default: // the narrower integer types and error codes
        stored.FOwnValue = TVariant::Int(record.Kind, static_cast<int32_t>(record.Payload));
    }
    return stored;
}

namespace {

// Values whose record points at a 64-bit number kept beside the records.
bool HoldsWideNumber(uint8_t kind)
{
    return kind == varSingle || kind == varDouble || kind == varCurrency || kind == varDate || kind == varInt64;
}

} // namespace

// Fills the kind and payload of a record, returning false before any change for a type it does not
// accept or a text over 65535. With `shared` of 0 or more, all cells of one key share a single
// text slot; otherwise each text gets its own slot.
bool TCells::PackValue(const TVariant& value, int64_t shared, TRecord& record)
{
    const uint16_t type = value.Type();
    if (!AcceptedType(type))
        return false;
    if (value.IsWide() || value.IsString()) {
        if (StringLengthOf(value) > 65535)
            return false;
        record.Kind = value.IsWide() ? uint8_t{varOleStr} : kKindString;
        if (shared >= 0) {
            record.Payload = SharedTextSlot(shared, value);
        } else {
            record.Payload = static_cast<uint32_t>(FTexts.size());
            FTexts.push_back(value);
        }
        return true;
    }
    // Read before Kind is overwritten. A fresh record from StoreNew has kind varEmpty, so it
    // always gets a new number slot.
    const bool hadNumber = record.Kind != kKindCellObject && HoldsWideNumber(record.Kind);
    record.Kind = static_cast<uint8_t>(type);
    if (!HoldsWideNumber(record.Kind)) {
        // Non-wide kinds keep the value truncated to 32 bits. Stored reads varLongWord back
        // unsigned and the others as int32.
        record.Payload = static_cast<uint32_t>(value.AsInt64());
        return true;
    }
    // Integers keep their int64 bits and other values their double bits, matching how Stored reads
    // varInt64 back with Int and the other wide kinds with Float.
    const uint64_t bits = value.IsInteger() ? std::bit_cast<uint64_t>(value.AsInt64()) : std::bit_cast<uint64_t>(value.AsDouble());
    // A number that replaces a number keeps its place.
    if (!hadNumber) {
        record.Payload = static_cast<uint32_t>(FNumbers.size());
        FNumbers.push_back(bits);
    } else {
        FNumbers[record.Payload] = bits;
    }
    return true;
}

// Maps a sharing key to one text slot; the first value given for a key is the one kept. With 100
// texts kept, key 1200 is below 1224 and goes in FSharedSlots, while key 5000 goes in the map.
// This bound keeps a single huge key from sizing the vector.
uint32_t TCells::SharedTextSlot(int64_t key, const TVariant& value)
{
    // Keys are mostly small and dense (places in the shared-string table):
    // those are found by index. The index grows only with the texts kept.
    constexpr uint32_t kNone = UINT32_MAX;
    if (static_cast<uint64_t>(key) < 2 * FTexts.size() + 1024) {
        const auto at = static_cast<size_t>(key);
        if (at >= FSharedSlots.size())
            FSharedSlots.resize(std::max(at + 1, 2 * FSharedSlots.size()), kNone);
        if (FSharedSlots[at] == kNone) {
            // A key that was large when it came first was kept in the map.
            const auto earlier = FSharedTexts.find(key);
            if (earlier != FSharedTexts.end()) {
                FSharedSlots[at] = earlier->second;
            } else {
                FSharedSlots[at] = static_cast<uint32_t>(FTexts.size());
                FTexts.push_back(value);
            }
        }
        return FSharedSlots[at];
    }
    // try_emplace leaves an existing key untouched, so a repeated key gets its first slot and its
    // text is stored only once.
    const auto [slot, added] = FSharedTexts.try_emplace(key, static_cast<uint32_t>(FTexts.size()));
    if (added)
        FTexts.push_back(value);
    return slot->second;
}

// StoreNew and MergeArea may skip the cell object only when this holds: either the default
// format's font is 0, so Clear makes no font change, or FFontReset holds the outcome for the
// default XF in the current generation.
bool TCells::NewCellUsesKnown() const
{
    const TVirtualXFTable& xfs = *StyleTables()->XFTable;
    const int32_t d = xfs.DefaultIndex();
    const TFontReset& last = FFontReset;
    return xfs.GetOrDefault(d).FontIndex == 0 ||
           (last.Table == &xfs && last.Generation == xfs.Generation() && last.From == d);
}

// Repeats the counts that constructing a cell and clearing it would leave. It needs
// NewCellUsesKnown to be true, since it relies on FFontReset describing the default XF.
void TCells::TakeNewCellUses()
{
    TStyleTables& tables = *StyleTables();
    TVirtualXFTable& xfs = *tables.XFTable;
    const int32_t d = xfs.DefaultIndex();
    xfs.AddRef(d); // the constructor's
    const uint16_t font = xfs.GetOrDefault(d).FontIndex;
    if (font == 0)
        return;
    // Clear: from the default's font to font 0 (ResetFontIndex as it
    // repeats its last outcome), then back to the default record.
    tables.FontTable->Release(font);
    xfs.Release(FFontReset.Released);
    xfs.AddRef(FFontReset.Committed);
    tables.FontTable->AddRef(0);
    // As the last step of Clear: when the font-0 record differs from the default, its use goes
    // back to the default.
    if (FFontReset.Committed != d) {
        xfs.Release(FFontReset.Committed);
        xfs.AddRef(d);
    }
}

// True when there is no sheet, or when both the row and the column are missing or carry the
// default XF.
bool TCells::InheritsNothing(uint16_t row, uint16_t col) const
{
    const TSheet* sheet = Sheet();
    const TStyleTables& tables = *StyleTables();
    const int32_t d = tables.XFTable->DefaultIndex();
    if (!sheet)
        return true;
    const TRow* r = sheet->Rows().FindRow(row);
    const TColumn* c = sheet->Columns().FindColumn(col);
    return (!r || r->XFIndex() == d) && (!c || c->XFIndex() == d);
}

// Stores a new cell as a plain record, returning false before any change whenever the path through
// a cell object would do something this cannot repeat: an updating store, a taken position,
// inherited formats, a date needing a format, an unknown font outcome, or an empty value on the
// default format.
bool TCells::StoreNew(int row, int col, int32_t xfIndex, const TVariant& value, int64_t shared, const TVariant* then)
{
    if (row < 0 || row > 0xFFFF || col < 0 || col > 255)
        throw EXLSError(5);
    if (Updating() || IndexAt(row, col) >= 0)
        return false;
    const auto r = static_cast<uint16_t>(row), c = static_cast<uint16_t>(col);
    if (!InheritsNothing(r, c))
        return false;
    const TStyleTables& tables = *StyleTables();
    TVirtualXFTable& xfs = *tables.XFTable;
    const int32_t d = xfs.DefaultIndex();
    // An XF index outside the table falls back to the default.
    const int32_t xf = xfIndex >= 0 && xfIndex < xfs.Count() ? xfIndex : d;
    // SetValue gives a date under format position 0 the short date format.
    if (value.IsDate() && xfs.GetOrDefault(d).FormatIndex == 0)
        return false;
    if (!NewCellUsesKnown())
        return false;
    TRecord record{};
    record.Row = r;
    record.Col = static_cast<uint8_t>(c);
    record.Kind = varEmpty;
    record.XF = xf;
    // An empty value is stored only with a non-default XF.
    if (value.IsEmpty()) {
        // Without a value only SetXFIndex stores the cell, and only when it
        // changes the format; otherwise GetCell leaves a pending cell.
        if (xf == d)
            return false;
        record.Kind = varEmpty;
    } else if (then) {
        // The second SetValue edits the format, as the first, for a first date under position 0.
        const bool editsFormat = then->IsDate() && !value.IsDate() && xfs.GetOrDefault(xf).FormatIndex == 0;
        if (editsFormat || !AcceptedType(value.Type()) || !PackValue(*then, shared, record))
            return false;
    } else if (!PackValue(value, shared, record)) {
        return false;
    }
    // Uses are taken only once the record is certain to be added.
    TakeNewCellUses();
    if (xf != d && !value.IsEmpty())
        NoteStoredFormatChange(); // SetXFIndex on the cell that SetValue stored
    AddRecord(record);
    return true;
}

// The cache is cleared when the XF or font table generation, the font table itself or the default
// index changes, since any of these can alter a combination. Callers should fetch it again after
// editing the tables.
std::unordered_map<uint64_t, int32_t>& TCells::CombinedFormats()
{
    const TStyleTables& tables = *StyleTables();
    TCombinedFormats& cache = FCombined;
    if (cache.XFGeneration != tables.XFTable->Generation() || cache.FontTable != tables.FontTable ||
        cache.FontGeneration != tables.FontTable->Generation() || cache.DefaultIndex != tables.XFTable->DefaultIndex()) {
        cache.Formats.clear();
        cache.XFGeneration = tables.XFTable->Generation();
        cache.FontTable = tables.FontTable;
        cache.FontGeneration = tables.FontTable->Generation();
        cache.DefaultIndex = tables.XFTable->DefaultIndex();
    }
    return cache.Formats;
}

void TCells::Changed(TCustomXLSItem* item)
{
    // Only the pending cell, when not yet stored and not while updating, moves into the store. Its
    // use counts stay with the object that FObjects now owns.
    if (Updating() || item->Stored() || item != PendingItem())
        return;
    auto* cell = static_cast<TCell*>(item);
    MarkStored(*cell);
    TRecord record{};
    record.Row = cell->Row();
    record.Col = static_cast<uint8_t>(cell->Col());
    record.Kind = kKindCellObject;
    record.Payload = static_cast<uint32_t>(FObjects.size());
    FObjects.push_back(std::unique_ptr<TCell>(static_cast<TCell*>(TakePending().release())));
    AddRecord(record);
}

TCell* TCells::FindCell(int row, int col) const
{
    const int index = IndexAt(row, col);
    // A cell held as a plain record becomes an object through CellOf.
    return index < 0 ? nullptr : CellOf(static_cast<uint32_t>(index));
}

// Returns the stored cell, or else a pending cell that stays out of the store until it changes.
// The single pending cell is reused for each empty position asked for.
TCell* TCells::GetCell(int row, int col)
{
    if (row < 0 || row > 0xFFFF || col < 0 || col > 255)
        throw EXLSError(5);
    if (TCell* stored = FindCell(row, col))
        return stored;
    const auto r = static_cast<uint16_t>(row), c = static_cast<uint16_t>(col);
    // The writer probes every empty position: reuse the pending cell's memory.
    if (TCell* pending = PendingItem()) {
        pending->Reinitialize(r, c);
        return pending;
    }
    return static_cast<TCell*>(SetPending(std::make_unique<TCell>(this, r, c)));
}

// With default 15: row 15 and column 20 give 20 with `combined` false. Row 21 and column 20 set
// `combined` and give the cached XF, or -1 for a pair not yet worked out.
int32_t TCells::InheritedFormat(int32_t rowXF, int32_t columnXF, bool& combined)
{
    // A default row or column format gives way to the other; a pair of
    // formats combines as TCell::InheritRowAndColumnStyle worked it out.
    const int32_t d = StyleTables()->XFTable->DefaultIndex();
    combined = false;
    if (rowXF == d)
        return columnXF;
    if (columnXF == d)
        return rowXF;
    combined = true;
    const auto& formats = CombinedFormats();
    const auto known = formats.find(FormatPair(rowXF, columnXF));
    return known == formats.end() ? -1 : known->second;
}

// Flags every position of the area as merged, skipping columns that `known` reports as covered. A
// stored cell or a new position whose format was flagged before takes the remembered outcome in
// its record; others go through TMergeFlagger::Flag on a real cell object.
void TCells::MergeArea(uint16_t firstRow, uint16_t lastRow, uint8_t firstCol, uint8_t lastCol, const TLargestRects* known)
{
    TVirtualXFTable& xfs = *StyleTables()->XFTable;
    TMergeFlagger flagger(xfs);
    const int32_t d = xfs.DefaultIndex();
    const TSheet* sheet = Sheet();
    // The formats of the columns and of the row at hand, which the walk does not change.
    std::array<int32_t, 256> columnXF;
    for (int col = firstCol; col <= lastCol; ++col) {
        const TColumn* column = sheet ? sheet->Columns().FindColumn(col) : nullptr;
        columnXF[size_t(col)] = column ? column->XFIndex() : d;
    }
    std::vector<std::pair<int, int>> runs;
    for (int row = firstRow; row <= lastRow; ++row) {
        const TRow* rowItem = sheet ? sheet->Rows().FindRow(row) : nullptr;
        const int32_t rowXF = rowItem ? rowItem->XFIndex() : d;
        // The row's stored cells, found once for all its positions (a node of FRows never moves).
        TRowCells* rowCells = const_cast<TRowCells*>(RowCells(row));
        runs.clear();
        if (known)
            known->UncoveredColumns(row, firstCol, lastCol, runs);
        else
            runs.emplace_back(firstCol, lastCol);
        for (const auto& [from, to] : runs)
            for (int col = from; col <= to; ++col) {
                // Once a cell of a format was flagged, the others of that format
                // take its outcome straight into their records.
                if (const int index = rowCells ? IndexIn(*rowCells, col) : -1; index >= 0) {
                    TRecord& record = Record(static_cast<uint32_t>(index));
                    // A cell object carries its own XF, so it always goes through Flag.
                    const auto* twin = record.Kind == kKindCellObject ? nullptr : flagger.Known(record.XF);
                    if (!twin) {
                        flagger.Flag(*CellOf(static_cast<uint32_t>(index)));
                    } else if (twin->Merged != record.XF) {
                        xfs.Release(twin->Released);
                        xfs.AddRef(twin->Merged);
                        record.XF = twin->Merged;
                        NoteStoredFormatChange();
                    }
                    continue;
                }
                // A new cell: once one of its inherited format was flagged,
                // the others take the same uses and format without an object.
                bool combined = false;
                // -1 sends the position down the object path: while updating a pending cell would
                // not be stored, and TakeNewCellUses needs the font outcome to be known.
                const int32_t inherited = Updating() || !NewCellUsesKnown() ? -1 : InheritedFormat(rowXF, columnXF[size_t(col)], combined);
                const auto* twin = inherited < 0 ? nullptr : flagger.Known(inherited);
                if (!twin) {
                    flagger.Flag(*GetCell(row, col));
                    rowCells = const_cast<TRowCells*>(RowCells(row)); // the cell may be the row's first
                    continue;
                }
                if (twin->Merged == inherited)
                    continue; // SetMerged changes nothing, and the cell stays pending
                TakeNewCellUses();
                // For a combined pair the new cell's use would move from the default to the
                // combined XF, as InheritRowAndColumnStyle does for a pair it knows.
                if (combined) {
                    xfs.Release(d);
                    xfs.AddRef(inherited);
                }
                xfs.Release(twin->Released);
                xfs.AddRef(twin->Merged);
                TRecord record{};
                record.Row = static_cast<uint16_t>(row);
                record.Col = static_cast<uint8_t>(col);
                record.Kind = varEmpty;
                record.XF = twin->Merged;
                // The row had no stored cells yet; RowFor creates its entry.
                if (!rowCells)
                    rowCells = &RowFor(record.Row);
                AddRecord(*rowCells, record);
            }
    }
}
