// Handlers of FORMULA, its STRING result and SHRFMLA, and the hand-over of
// the kept tokens after the record loop, when every sheet name and shared
// formula is known. The texts are decoded when asked for (FormulaTexts.cpp).
#include "reading/XLSReader.h"

#include "formulas/PtgParser.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "platform/LittleEndian.h"
#include "reading/FormulaTexts.h"
#include "reading/RecordCursor.h"
#include "styles/ErrorValues.h"
#include "styles/XLSError.h"

void TXLSReader::HandleFormula()
{
    TEasyStream& data = FCursor->Data();
    uint16_t row = 0, col = 0, xf = 0;
    data.ReadWord(row);
    data.ReadWord(col);
    data.ReadWord(xf);
    ReadFormulaRecord(row, col, xf, 2, 4, 2);
}

// From the 8 result bytes on: the option field, the chain field and the
// token size field have these sizes in the version's layout.
void TXLSReader::ReadFormulaRecord(uint16_t row, uint16_t col, int32_t xf, size_t optionSize, size_t chainSize,
                                   size_t sizeFieldSize)
{
    TEasyStream& data = FCursor->Data();
    uint8_t result[8] = {};
    data.ReadBytes(result, sizeof result);

    TCell& cell = *CurrentSheet().Cells().GetCell(row, col);
    if (result[6] == 0xFF && result[7] == 0xFF) {
        if (result[0] == 0) { // a string: its text follows in a STRING record
            FPendingRow = row;
            FPendingCol = col;
            FPendingXF = xf;
        } else if (result[0] == 1) {
            cell.SetValue(TVariant::Boolean(result[2] == 1));
        } else if (result[0] == 2 && IsErrorCode(result[2])) {
            cell.SetValue(TVariant::Error(result[2]));
        } // an empty string (or an unknown error code) leaves the value as it is
    } else {
        cell.SetValue(TVariant::Double(ReadDouble(result)));
    }
    ApplyCellFormat(cell, xf);

    if (!FOptions.ReadFormulas) return;
    uint16_t options = 0, tokenSize = 0;
    uint8_t field[2] = {};
    data.ReadBytes(field, optionSize);
    options = ReadU16(field);
    // Shared formulas came with BIFF5; the bit means something else before.
    if (FVersion <= 4) options &= uint16_t(~TPtgParser::kSharedFormulaOption);
    data.Skip(chainSize);
    field[0] = field[1] = 0;
    data.ReadBytes(field, sizeFieldSize);
    tokenSize = ReadU16(field);
    std::string tokens;
    data.ReadBytesAsString(tokens, tokenSize);
    std::string entry;
    entry += char(options & 0xFF);
    entry += char(options >> 8);
    FFormulaTokens.push_back(entry + tokens);
    cell.SetFormula(TFormulaTexts::KeyOf(FFormulaTokens.size() - 1));
}

void TXLSReader::HandleString()
{
    if (FPendingRow < 0 || FPendingCol < 0 || FPendingXF < 0)
        return;
    TEasyStream& data = FCursor->Data();
    uint16_t count = 0;
    uint8_t option = 0;
    data.ReadWord(count);
    data.ReadByte(option);
    const TContinuedString text = FCursor->ReadContinuedString(count, option);

    SetCellValue(FPendingRow, FPendingCol, FPendingXF,
                 text.Wide ? TVariant::Wide(Utf16FromBytes(text.Bytes)) : TVariant::String(text.Bytes));
    FPendingRow = FPendingCol = FPendingXF = -1;
}

void TXLSReader::HandleSharedFormula()
{
    if (FOptions.ReadFormulas) {
        const TEasyStream& data = FCursor->Data();
        FSharedFormulas->Add(uint16_t(FCurrentSheet), std::string(reinterpret_cast<const char*>(data.Data()), data.Size()));
    }
}

void TXLSReader::KeepFormulaTexts()
{
    const TSheets& sheets = FWorkbook.Sheets();
    std::vector<std::string> sheetNames;
    for (int i = 0; i < sheets.Count(); ++i) sheetNames.push_back(WideToAnsi(sheets.Items(i)->Name()));
    FFormulaTexts = std::make_unique<TFormulaTexts>(FVersion, std::move(sheetNames), FExternSheets,
                                                    std::move(FFormulaTokens), std::move(FSharedFormulas));
    if (!FOptions.StrictFormulas) return;
    for (int s = 0; s < sheets.Count(); ++s) {
        const TCells& cells = sheets.Items(s)->Cells();
        for (int i = 0; i < cells.Count(); ++i) {
            const TStoredCell cell = cells.Stored(i);
            if (!cell.Formula().empty() && !FFormulaTexts->Text(s, cell.Row, cell.Col, cell.Formula(), 0).Recognized)
                throw EXLSError(13);
        }
    }
}

std::unique_ptr<TFormulaTexts> TXLSReader::TakeFormulaTexts()
{
    return std::move(FFormulaTexts);
}
