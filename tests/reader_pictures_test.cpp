// Pictures: the workbook's picture store and the pictures each sheet places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/DrawingWriter.h"
#include "fixtures/NoteRecords.h"
#include "fixtures/WorkbookBuilder.h"
#include "model/Workbook.h"
#include "reading/OfficeArt.h"

namespace {

TBiffBody BodyOf(const std::string& bytes) { return TBiffBody().Bytes(bytes); }

// A PNG larger than one record, so that the drawing group runs on into CONTINUE records.
std::string LargePng()
{
    std::string png = "\x89PNG\r\n\x1A\n";
    for (int i = 0; png.size() < 20000; ++i)
        png += char('a' + i % 26);
    return png;
}

const std::vector<TBlipSpec> kStore = {
    {.Format = TPictureFormat::Png, .Bytes = LargePng()},
    {.Format = TPictureFormat::Jpeg, .Bytes = "\xFF\xD8\xFFjpeg", .TwoIds = true},
    {.Format = TPictureFormat::Dib, .Bytes = std::string(40, '\x01') + "bits"},
    {.Format = TPictureFormat::Emf, .Bytes = "compressed emf", .Compressed = true},
    {.Format = TPictureFormat::Wmf, .Bytes = "plain wmf"},
    {.Format = TPictureFormat::None},
};

} // namespace

TEST(ReaderPictures, StoreAndPlacedPictures)
{
    TWorkbookBuilder book;
    book.Font().XF();
    book.Record(BiffId::MsoDrawingGroup, BodyOf(PictureStoreBytes(kStore)));
    const std::vector<std::string> pieces = SheetDrawingPieces({
        {.Pib = 1, .Anchor = {1, 512, 2, 128, 4, 0, 9, 255}},
        {.Pib = 0, .Anchor = {0, 0, 0, 0, 1, 0, 1, 0}},  // a comment's box: no picture
        {.Pib = 3, .Anchor = {6, 0, 0, 0, 8, 1023, 3, 0}},
        {.Pib = 99, .Anchor = {0, 0, 0, 0, 1, 0, 1, 0}}, // names no picture of the store
        {.Pib = 2, .Anchor = {}, .WithAnchor = false},   // no client anchor: inside a group
        {.Pib = 5, .Anchor = {10, 0, 10, 0, 12, 0, 14, 0}},
    });
    TSheetBuilder& sheet = book.Sheet(u"S");
    sheet.Number(0, 0, 1);
    uint16_t id = 1;
    for (const std::string& piece : pieces) {
        sheet.Record(BiffId::MsoDrawing, BodyOf(piece));
        sheet.Record(BiffId::Obj, ObjBody(id == 2 ? 0x19 : 0x08, id));
        ++id;
    }
    book.Sheet(u"Without").Number(0, 0, 2);
    auto file = OpenXlsBytes(book.FileBytes());
    const TWorkbook& workbook = file->Workbook();

    ASSERT_EQ(workbook.Pictures.size(), kStore.size());
    for (size_t i = 0; i < kStore.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(workbook.Pictures[i].Format, kStore[i].Format);
        EXPECT_EQ(workbook.Pictures[i].Bytes, kStore[i].Bytes);
        EXPECT_EQ(workbook.Pictures[i].Compressed, kStore[i].Compressed);
    }
    const TXLSImages& images = workbook.Sheets().Items(0)->Images();
    ASSERT_EQ(images.Count(), 3);
    EXPECT_EQ(images.Items(0)->Picture, 0);
    const TPictureAnchor& a = images.Items(0)->Anchor;
    EXPECT_EQ(a.FirstCol, 1);
    EXPECT_EQ(a.FirstColOffset, 512);
    EXPECT_EQ(a.FirstRow, 2);
    EXPECT_EQ(a.FirstRowOffset, 128);
    EXPECT_EQ(a.LastCol, 4);
    EXPECT_EQ(a.LastRow, 9);
    EXPECT_EQ(a.LastRowOffset, 255);
    EXPECT_EQ(images.Items(1)->Picture, 2);
    EXPECT_EQ(images.Items(1)->Anchor.LastColOffset, 1023);
    EXPECT_EQ(images.Items(2)->Picture, 4);
    EXPECT_EQ(workbook.Sheets().Items(1)->Images().Count(), 0);
    // The OBJ records between the drawing's pieces still count for what they are.
    EXPECT_EQ(workbook.Sheets().Items(0)->Notes().Charts, 0u);
}

// Every cut of the records, and lengths that claim more than there is, read
// without going past the bytes; what is whole before the cut is kept.
TEST(ReaderPictures, DamagedDrawingsReadWithinTheirBytes)
{
    const std::string store = PictureStoreBytes(
        {{.Format = TPictureFormat::Png, .Bytes = "png!"}, {.Format = TPictureFormat::Emf, .Bytes = "emf"}});
    for (size_t size = 0; size <= store.size(); ++size) {
        const std::vector<TPicture> pictures = ReadPictureStore(store.substr(0, size));
        EXPECT_LE(pictures.size(), 2u);
    }
    EXPECT_EQ(ReadPictureStore(store).size(), 2u);

    std::string drawing;
    for (const std::string& piece : SheetDrawingPieces({{.Pib = 1, .Anchor = {1, 0, 1, 0, 2, 0, 2, 0}},
                                                         {.Pib = 2, .Anchor = {3, 0, 3, 0, 4, 0, 4, 0}}}))
        drawing += piece;
    for (size_t size = 0; size <= drawing.size(); ++size)
        EXPECT_LE(ReadPlacedPictures(drawing.substr(0, size)).size(), 2u);
    EXPECT_EQ(ReadPlacedPictures(drawing).size(), 2u);

    // A container claiming 4 GB, nested deeper than any drawing goes.
    std::string deep("\x0F\x00\x04\xF0\xFF\xFF\xFF\xFF", 8);
    for (int i = 0; i < 1000; ++i)
        deep = ArtRecord(0xF, 0, 0xF003, deep);
    EXPECT_TRUE(ReadPlacedPictures(deep).empty());
}
