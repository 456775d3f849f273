// Handlers of the drawing records: the drawing group of the globals
// (MSODRAWINGGROUP) and each sheet's drawing (MSODRAWING), whose bodies and
// CONTINUE records are joined and read once the records are through.
#include "reading/XLSReader.h"

#include "model/Workbook.h"
#include "reading/OfficeArt.h"
#include "reading/RecordCursor.h"

namespace {

void AppendBody(std::string& out, TRecordCursor& cursor)
{
    const TEasyStream& data = cursor.Data();
    out.append(reinterpret_cast<const char*>(data.Data()), data.Size());
}

} // namespace

// The body and the CONTINUE records after it; the first other record is
// left for the loop.
void TXLSReader::AppendContinuedBody(std::string& out)
{
    AppendBody(out, *FCursor);
    while (FCursor->FetchContinue())
        AppendBody(out, *FCursor);
}

void TXLSReader::HandleDrawingGroup()
{
    if (FGlobalsDone)
        return;
    AppendContinuedBody(FDrawingGroup);
}

void TXLSReader::HandleDrawing()
{
    if (!InSheetRecords())
        return;
    if (FSheetDrawings.empty() || FSheetDrawings.back().first != FCurrentSheet)
        FSheetDrawings.emplace_back(FCurrentSheet, std::string());
    AppendContinuedBody(FSheetDrawings.back().second);
}

void TXLSReader::ApplyDrawings()
{
    FWorkbook.Pictures = ReadPictureStore(FDrawingGroup);
    FDrawingGroup = {};
    const int pictureCount = int(FWorkbook.Pictures.size());
    for (auto& [sheetIndex, drawing] : FSheetDrawings) {
        TXLSImages& images = FWorkbook.Sheets().Items(sheetIndex)->Images();
        for (const TPlacedPicture& placed : ReadPlacedPictures(drawing)) {
            if (placed.Picture >= pictureCount)
                continue; // names no picture of the store
            auto image = std::make_unique<TXLSImage>();
            image->Picture = placed.Picture;
            image->Anchor = placed.Anchor;
            images.Add(std::move(image));
        }
        drawing = {};
    }
    FSheetDrawings.clear();
}
