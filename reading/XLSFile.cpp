/*
 * Owns the workbook and reads files into it through a reader built for each OpenFile call. After
 * the read it keeps the reader's formula texts, so FormulaText can decode them on demand.
 */
#include "reading/XLSFile.h"

#include "model/Workbook.h"
#include "model/Cell.h"

TXLSFile::TXLSFile() : FWorkbook(std::make_unique<TWorkbook>(1)) {}

TXLSFile::~TXLSFile() = default;

void TXLSFile::OpenFile(const std::u16string& fileName)
{
    OpenFile(fileName, std::u16string());
}

void TXLSFile::OpenFile(const std::u16string& fileName, const std::u16string& password)
{
    // Dropped first, so after a failed read FormulaText returns empty rather than a text of the
    // previous file.
    FFormulaTexts.reset();
    TXLSReader reader(*FWorkbook);
    reader.OnProgress = OnProgress;
    reader.Read(fileName, password, ReadOptions);
    FFormulaTexts = reader.TakeFormulaTexts();
    FLoaded = true;
}

TFormulaText TXLSFile::FormulaText(int sheetIndex, const TStoredCell& cell, size_t limit) const
{
    if (!FFormulaTexts || cell.Formula().empty()) return {};
    return FFormulaTexts->Text(sheetIndex, cell.Row, cell.Col, cell.Formula(), limit);
}
