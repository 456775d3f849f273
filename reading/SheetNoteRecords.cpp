// Handlers of what a sheet holds beside its cells: hyperlinks, comments,
// drawing objects and the formatting runs of rich texts.
#include "reading/XLSReader.h"

#include <algorithm>

#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "platform/LittleEndian.h"
#include "reading/HyperlinkRecord.h"
#include "reading/RecordCursor.h"

namespace {

// Object kinds of the OBJ record ([MS-XLS] 2.5.166 ot; the same numbers in BIFF5).
enum : uint16_t {
    ObjChart = 0x05,
    ObjButton = 0x07,
    ObjCheckBox = 0x0B,
    ObjDropDown = 0x14, // the kinds between are form controls too: edit box, label, lists, ...
    ObjNote = 0x19,
};

bool IsFormControl(uint16_t kind)
{
    return kind == ObjButton || (kind >= ObjCheckBox && kind <= ObjDropDown);
}

} // namespace

bool TXLSReader::InSheetRecords() const
{
    return FGlobalsDone && FCurrentSheet < FWorkbook.Sheets().Count();
}

TTextRuns TXLSReader::RunsOf(const std::string& bytes, size_t runSize, size_t charCount)
{
    TTextRuns runs;
    runs.reserve(bytes.size() / runSize);
    for (size_t at = 0; at + runSize <= bytes.size(); at += runSize) {
        TTextRun run;
        if (runSize == 4) {
            run.FirstChar = ReadU16(bytes, at);
            run.FontIndex = ReadU16(bytes, at + 2);
        } else {
            run.FirstChar = uint8_t(bytes[at]);
            run.FontIndex = uint8_t(bytes[at + 1]);
        }
        // Runs must start inside the text, each after the one before.
        if (run.FirstChar >= charCount || (!runs.empty() && run.FirstChar <= runs.back().FirstChar))
            continue;
        runs.push_back(run);
    }
    return runs;
}

void TXLSReader::KeepRuns(int row, int col, TTextRuns runs)
{
    if (!runs.empty())
        CurrentSheet().Notes().SetRuns(row, col, std::make_shared<const TTextRuns>(std::move(runs)));
}

// HLINK: the link and the cells it covers; a link this reader cannot read is
// passed over.
void TXLSReader::HandleHyperlink()
{
    if (!InSheetRecords())
        return;
    const TEasyStream& data = FCursor->Data();
    THyperlink link;
    if (ReadHyperlinkRecord(data.Data(), data.Size(), link))
        CurrentSheet().Notes().AddHyperlink(std::move(link));
}

void TXLSReader::HandleHyperlinkTooltip()
{
    if (!InSheetRecords())
        return;
    const TEasyStream& data = FCursor->Data();
    TRangeRect range;
    std::u16string tooltip;
    if (ReadHyperlinkTooltip(data.Data(), data.Size(), range, tooltip))
        CurrentSheet().Notes().SetTooltip(range, tooltip);
}

// OBJ: its kind and id (BIFF8: the common subrecord ftCmo after its 4-byte
// head; BIFF5: after the object count). Charts and form controls are counted;
// the id of a comment's object names the text the next TXO holds.
void TXLSReader::HandleObj()
{
    if (!InSheetRecords())
        return;
    const TEasyStream& data = FCursor->Data();
    const size_t at = 4;
    if (data.Size() < at + 4)
        return;
    const std::string head(reinterpret_cast<const char*>(data.Data()), at + 4);
    FLastObjKind = ReadU16(head, at);
    FLastObjId = ReadU16(head, at + 2);
    TSheetNotes& notes = CurrentSheet().Notes();
    if (FLastObjKind == ObjChart)
        ++notes.Charts;
    else if (IsFormControl(FLastObjKind))
        ++notes.FormControls;
}

// TXO: a text box's text, 16-bit count at offset 10 and size of the
// formatting runs at 12; the characters follow in CONTINUE records (each
// with its option byte), then the runs. Kept for the NOTE naming the object.
void TXLSReader::HandleTxo()
{
    if (!InSheetRecords() || FVersion < 8)
        return;
    const TEasyStream& data = FCursor->Data();
    if (data.Size() < 14)
        return;
    const std::string head(reinterpret_cast<const char*>(data.Data()), 14);
    const uint16_t count = ReadU16(head, 10), runBytes = ReadU16(head, 12);
    const bool isNote = FLastObjKind == ObjNote;
    const uint16_t id = FLastObjId;
    FLastObjKind = 0;
    std::u16string text;
    if (count > 0) {
        if (!FCursor->FetchContinue())
            return; // that record is dispatched as it is
        uint8_t option = 0;
        FCursor->Data().ReadByte(option);
        const TContinuedString chars = FCursor->ReadContinuedString(count, option);
        text = chars.Wide ? Utf16FromBytes(chars.Bytes) : AnsiToWide(chars.Bytes);
        if (CharCount(chars) < count) {
            if (isNote)
                FNoteTexts[id] = text;
            return;
        }
    }
    if (isNote)
        FNoteTexts[id] = text;
    if (runBytes > 0 && !FCursor->SkipContinued(runBytes))
        return;
}

// NOTE (BIFF8): the cell, the id of the object whose TXO holds the text, and
// the author.
void TXLSReader::HandleNote()
{
    if (!InSheetRecords())
        return;
    TEasyStream& data = FCursor->Data();
    uint16_t row = 0, col = 0, options = 0, id = 0, count = 0;
    uint8_t option = 0;
    data.ReadWord(row);
    data.ReadWord(col);
    data.ReadWord(options);
    data.ReadWord(id);
    data.ReadWord(count);
    if (!data.ReadByte(option) || col > 255)
        return;
    TComment comment;
    comment.Row = row;
    comment.Col = uint8_t(col);
    comment.Author = ReadWideText(std::min<size_t>(count, data.Remaining()), option & 1);
    if (const auto text = FNoteTexts.find(id); text != FNoteTexts.end())
        comment.Text = text->second;
    CurrentSheet().Notes().Comments.push_back(std::move(comment));
}

// NOTE (BIFF2-BIFF7): the cell, the whole text's length, and as much of the
// text as the record holds; NOTE records with row 0xFFFF carry the rest.
void TXLSReader::HandleNote5()
{
    if (!InSheetRecords())
        return;
    TEasyStream& data = FCursor->Data();
    uint16_t row = 0, col = 0, count = 0;
    data.ReadWord(row);
    data.ReadWord(col);
    data.ReadWord(count);
    std::vector<TComment>& comments = CurrentSheet().Notes().Comments;
    if (row == 0xFFFF) {
        if (comments.empty() || FNoteBytesMissing == 0)
            return;
        const std::string piece = ReadBytes8(std::min<size_t>(count, FNoteBytesMissing));
        FNoteBytes += piece;
        FNoteBytesMissing -= piece.size();
        comments.back().Text = WideOf(FNoteBytes);
        return;
    }
    if (col > 255)
        return;
    FNoteBytes = ReadBytes8(count);
    FNoteBytesMissing = count - FNoteBytes.size();
    TComment comment;
    comment.Row = row;
    comment.Col = uint8_t(col);
    comment.Text = WideOf(FNoteBytes);
    comments.push_back(std::move(comment));
}

// RSTRING (BIFF8): a LABEL with formatting runs, 4 bytes each, after the characters.
void TXLSReader::HandleRString()
{
    TEasyStream& data = FCursor->Data();
    uint16_t row = 0, col = 0, xf = 0;
    data.ReadWord(row);
    data.ReadWord(col);
    data.ReadWord(xf);
    const TVariant text = ReadLabelText();
    SetCellValue(row, col, xf, text);
    uint16_t runCount = 0;
    std::string runs;
    data.ReadWord(runCount);
    data.ReadBytesAsString(runs, std::min<size_t>(size_t(runCount) * 4, data.Remaining()));
    KeepRuns(row, col, RunsOf(runs, 4, text.IsWide() ? text.AsWide().size() : text.AsString().size()));
}

// RSTRING (BIFF5/7): 8-bit characters, then an 8-bit run count and runs of
// 2 bytes.
void TXLSReader::HandleRString5()
{
    uint16_t row = 0, col = 0;
    const std::string bytes = ReadLabel8Cell(row, col);
    TEasyStream& data = FCursor->Data();
    uint8_t runCount = 0;
    std::string runs;
    data.ReadByte(runCount);
    data.ReadBytesAsString(runs, std::min<size_t>(size_t(runCount) * 2, data.Remaining()));
    KeepRuns(row, col, RunsOf(runs, 2, bytes.size()));
}
