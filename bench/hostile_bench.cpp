// Small workbooks that ask for much: many sheets, many sheet names, merged
// areas inverted, outside the sheet or laid over each other, many shared
// formulas or one shared formula of many kilobytes in many cells. Each is written
// by the test fixture writers into QUILLON_BENCH_DIR (default
// /tmp/quillon-hostile, apart from the workbooks that scripts/compare-builds.sh
// converts) under the name the benchmark gives, where it stays for
// whole-process measurements (bench/whole_process.py), and then read.
//
// Counters: file_kib, the size of the workbook; heap_mib, the heap the read
// workbook holds; cells, its stored cells over all sheets; formula_mib, the
// formula texts listed.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "reading/XLSFile.h"

namespace {

std::u16string SheetName(int number)
{
    const std::string name = "Sheet" + std::to_string(number);
    return std::u16string(name.begin(), name.end());
}

// `sheets` worksheets, each holding the number of its position in A1.
TWorkbookBuilder ManySheets(int sheets)
{
    TWorkbookBuilder book;
    for (int i = 1; i <= sheets; ++i)
        book.Sheet(SheetName(i)).Number(0, 0, i);
    return book;
}

struct TArea {
    uint16_t FirstRow, LastRow, FirstCol, LastCol;
};

TBiffBody MergeCellsBody(const std::vector<TArea>& areas)
{
    TBiffBody body;
    body.U16(uint16_t(areas.size()));
    for (const TArea& a : areas)
        body.U16(a.FirstRow).U16(a.LastRow).U16(a.FirstCol).U16(a.LastCol);
    return body;
}

// MERGECELLS records of 1,000 areas each that merge nothing: rows or columns
// inverted, or columns right of the sheet, which as low bytes would span whole rows.
TWorkbookBuilder MergesOutsideTheSheet()
{
    TWorkbookBuilder book;
    TSheetBuilder& sheet = book.Sheet(u"S");
    sheet.Number(0, 0, 1);
    std::vector<TArea> areas;
    for (int i = 0; i < 1000; ++i) {
        const auto row = uint16_t(i * 64);
        switch (i % 3) {
        case 0: areas.push_back({uint16_t(row + 63), row, 0, 255}); break;       // rows inverted
        case 1: areas.push_back({row, uint16_t(row + 63), 255, 0}); break;       // columns inverted
        default: areas.push_back({row, uint16_t(row + 63), 256, 511}); break;    // right of the sheet
        }
    }
    sheet.Record(BiffId::MergeCells, MergeCellsBody(areas));
    return book;
}

// A sheet holding a number in A1 and one MERGECELLS record of `areas`.
TWorkbookBuilder MergedSheet(const std::vector<TArea>& areas)
{
    TWorkbookBuilder book;
    book.Sheet(u"S").Number(0, 0, 1).Record(BiffId::MergeCells, MergeCellsBody(areas));
    return book;
}

// Whole-sheet merges laid over each other and over areas inside them.
TWorkbookBuilder OverlappingWholeSheetMerges()
{
    std::vector<TArea> areas;
    for (int i = 0; i < 600; ++i)
        areas.push_back(i % 2 ? TArea {uint16_t(i), uint16_t(65535 - i), uint16_t(i % 128), 255}
                              : TArea {0, 65535, 0, 255});
    return MergedSheet(areas);
}

// One merge of the whole sheet, A1:IV65536, whose columns COLINFO gives a
// style of their own, so that every covered position inherits a format.
TWorkbookBuilder WholeSheetMergeOverStyledColumns()
{
    TWorkbookBuilder book;
    book.Font().XF().XF({.FillPattern = 1, .PatternFore = 13});
    TSheetBuilder& sheet = book.Sheet(u"S");
    sheet.Record(BiffId::ColInfo, TBiffBody().U16(0).U16(255).U16(2560).U16(1).U16(0).U16(0));
    sheet.Label(0, 0, u"all");
    sheet.Record(BiffId::MergeCells, MergeCellsBody({{0, 65535, 0, 255}}));
    return book;
}

// 100 merges, each holding the one before, from A1:C656 up to the whole
// sheet: each area is larger than every area merged before it.
TWorkbookBuilder NestedMergesAscending()
{
    std::vector<TArea> areas;
    for (int i = 1; i <= 100; ++i)
        areas.push_back({0, uint16_t(i == 100 ? 65535 : i * 655), 0, uint16_t(i == 100 ? 255 : i * 256 / 100)});
    return MergedSheet(areas);
}

// 256 merges of one column each, full height, from the right: strips that
// lie side by side on every row of the sheet.
TWorkbookBuilder ColumnStripMerges()
{
    std::vector<TArea> areas;
    for (int col = 255; col >= 0; --col)
        areas.push_back({0, 65535, uint16_t(col), uint16_t(col)});
    return MergedSheet(areas);
}

// The BIFF stream of a workbook that names 65,535 sheets, the most a
// workbook can name, in BOUNDSHEET records, with no substream for any.
std::vector<uint8_t> BoundSheetsOnlyStream()
{
    TBiffWriter stream;
    stream.Bof(0x0005);
    for (int i = 1; i <= 65535; ++i)
        stream.Record(BiffId::BoundSheet, TBiffBody().U32(0).U8(0).U8(0).String8(SheetName(i), false));
    stream.Eof();
    return stream.Bytes();
}

// 120,000 formula cells in two columns, each with a shared formula of its
// own: a SHRFMLA record after each cell, covering only it.
TWorkbookBuilder ManySharedFormulas()
{
    TWorkbookBuilder book;
    TSheetBuilder& sheet = book.Sheet(u"S");
    const std::vector<uint8_t> cellAbove = {0x2C, 0xFF, 0xFF, 0x00, 0xC0}; // PtgRefN: one row up
    for (int i = 0; i < 120000; ++i) {
        const auto row = uint16_t(i % 60000), col = uint16_t(i / 60000);
        sheet.SharedFormulaCell(row, col, i, row, col).SharedFormula(row, row, uint8_t(col), uint8_t(col), cellAbove);
    }
    return book;
}

// One shared formula over the whole sheet (A1:IV65536) whose 5 KB of tokens
// add up 850 cells relative to each formula's cell, used by 200,000 cells.
TWorkbookBuilder OneLongSharedFormula()
{
    TWorkbookBuilder book;
    TSheetBuilder& sheet = book.Sheet(u"S");
    std::vector<uint8_t> tokens;
    for (int i = 0; i < 850; ++i) {
        const std::vector<uint8_t> ref = {0x2C, uint8_t(i), 0x00, uint8_t(i % 8), 0xC0}; // PtgRefN: i rows down
        tokens.insert(tokens.end(), ref.begin(), ref.end());
        if (i > 0) tokens.push_back(0x03); // PtgAdd
    }
    for (int i = 0; i < 200000; ++i) {
        sheet.SharedFormulaCell(uint16_t(i / 4), uint16_t(i % 4), i, 0, 0);
        if (i == 0) sheet.SharedFormula(0, 65535, 0, 255, tokens);
    }
    return book;
}

// Reads the workbook; with listFormulas also every formula text, its first
// 1,024 bytes, as the listing (--dump) asks for them.
void ReadInput(benchmark::State& state, const std::string& name, const std::vector<uint8_t>& fileBytes,
               bool listFormulas = false)
{
    const char* dir = std::getenv("QUILLON_BENCH_DIR");
    const std::filesystem::path folder = dir ? dir : "/tmp/quillon-hostile";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".xls")).string();
    WriteWholeFile(path, fileBytes);

    double heap = 0, cells = 0, formulaBytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        TXLSFile file;
        file.OpenFile(Utf8ToWide(path));
        heap = double(mallinfo2().uordblks - before) / (1024 * 1024);
        TSheets& sheets = file.Workbook().Sheets();
        cells = 0;
        formulaBytes = 0;
        for (int i = 0; i < sheets.Count(); ++i) {
            const TCells& store = sheets.Items(i)->Cells();
            cells += store.Count();
            for (int c = 0; listFormulas && c < store.Count(); ++c)
                formulaBytes += double(file.FormulaText(i, store.Stored(c), 1024).Text.size());
        }
    }
    state.counters["file_kib"] = double(fileBytes.size()) / 1024;
    state.counters["heap_mib"] = heap;
    state.counters["cells"] = cells;
    if (listFormulas) state.counters["formula_mib"] = formulaBytes / (1024 * 1024);
}

void BM_ReadManySheets(benchmark::State& state)
{
    const int sheets = int(state.range(0));
    ReadInput(state, "sheets" + std::to_string(sheets), ManySheets(sheets).FileBytes());
}
BENCHMARK(BM_ReadManySheets)->Arg(5000)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_ReadBoundSheetsOnly(benchmark::State& state)
{
    ReadInput(state, "boundsheets65535", XlsFileBytes(BoundSheetsOnlyStream()));
}
BENCHMARK(BM_ReadBoundSheetsOnly)->Unit(benchmark::kMillisecond);

void BM_ReadMergesOutsideTheSheet(benchmark::State& state)
{
    ReadInput(state, "merges-outside", MergesOutsideTheSheet().FileBytes());
}
BENCHMARK(BM_ReadMergesOutsideTheSheet)->Unit(benchmark::kMillisecond);

// Every cell of the sheet is merged: the cost of the cell store under a
// whole-sheet merge (some GiB while each merged cell is stored).
void BM_ReadOverlappingWholeSheetMerges(benchmark::State& state)
{
    ReadInput(state, "merges-overlapping", OverlappingWholeSheetMerges().FileBytes());
}
BENCHMARK(BM_ReadOverlappingWholeSheetMerges)->Unit(benchmark::kMillisecond)->Iterations(1);

// A whole-sheet merge over columns with a style: each covered position
// inherits the columns' format.
void BM_ReadWholeSheetMergeOverStyledColumns(benchmark::State& state)
{
    ReadInput(state, "merge-whole-styled", WholeSheetMergeOverStyledColumns().FileBytes());
}
BENCHMARK(BM_ReadWholeSheetMergeOverStyledColumns)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadNestedMergesAscending(benchmark::State& state)
{
    ReadInput(state, "merge-nested-ascending", NestedMergesAscending().FileBytes());
}
BENCHMARK(BM_ReadNestedMergesAscending)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadColumnStripMerges(benchmark::State& state)
{
    ReadInput(state, "merge-column-strips", ColumnStripMerges().FileBytes());
}
BENCHMARK(BM_ReadColumnStripMerges)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

void BM_ReadManySharedFormulas(benchmark::State& state)
{
    ReadInput(state, "shared-formulas-120000", ManySharedFormulas().FileBytes(), true);
}
BENCHMARK(BM_ReadManySharedFormulas)->Unit(benchmark::kMillisecond);

void BM_ReadOneLongSharedFormula(benchmark::State& state)
{
    ReadInput(state, "shared-formula-5kb", OneLongSharedFormula().FileBytes(), true);
}
BENCHMARK(BM_ReadOneLongSharedFormula)->Unit(benchmark::kMillisecond);

} // namespace
