// Pictures on the full page: placed over the grid at their anchors, their
// bytes in a folder beside the page or embedded as data: URLs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/DrawingWriter.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"
#include "html/DibPicture.h"
#include "html/FullPageWriter.h"
#include "html/PagePictures.h"
#include "html/PngEncoder.h"
#include "html/SaveAsHTML.h"
#include "html/SheetLayout.h"
#include "model/Workbook.h"
#include "reading/XLSFile.h"

namespace {

bool Has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

std::string Px(long long n) { return std::to_string(n) + "px"; }

const std::string kPng = EncodePng(2, 2, std::string(12, '\x40'));
// A 24-bit DIB of one pixel: header, then one row padded to four bytes.
const std::string kDib = [] {
    TBiffBody header;
    header.U32(40).U32(1).U32(1).U16(1).U16(24).U32(0).U32(4).U32(0).U32(0).U32(0).U32(0);
    const std::vector<uint8_t> bytes = header.Joined();
    return std::string(bytes.begin(), bytes.end()) + std::string("\x10\x20\x30\x00", 4);
}();

// Sheet "Pictures" holds no cells: a PNG from half into B2 to the end of D5,
// the DIB over F1, the PNG again over A8, a metafile over H1, and a
// compressed metafile (which the page cannot show) over J1.
std::unique_ptr<TXLSFile> PicturesBook()
{
    TWorkbookBuilder book;
    book.Font().XF();
    AddPictureStore(book, {{.Format = TPictureFormat::Png, .Bytes = kPng},
                           {.Format = TPictureFormat::Dib, .Bytes = kDib},
                           {.Format = TPictureFormat::Emf, .Bytes = "plain emf"},
                           {.Format = TPictureFormat::Emf, .Bytes = "packed emf", .Compressed = true}});
    PlacePictures(book.Sheet(u"Pictures"), {{.Pib = 1, .Anchor = {1, 512, 1, 128, 4, 0, 5, 0}},
                                            {.Pib = 2, .Anchor = {5, 0, 0, 0, 6, 0, 1, 0}},
                                            {.Pib = 1, .Anchor = {0, 0, 7, 0, 1, 0, 8, 0}},
                                            {.Pib = 3, .Anchor = {7, 0, 0, 0, 8, 0, 1, 0}},
                                            {.Pib = 4, .Anchor = {9, 0, 0, 0, 10, 0, 1, 0}}});
    return OpenXlsBytes(book.FileBytes());
}

std::string FileText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TPageOptions PageOptions(TPageKind kind, bool inlineImages = false,
                         uint64_t byteLimit = std::numeric_limits<uint64_t>::max())
{
    TPageOptions options;
    options.Kind = kind;
    options.InlineImages = inlineImages;
    options.ByteLimit = byteLimit;
    return options;
}

} // namespace

TEST(FullPagePictures, FilesBesideThePageAndBoxesOverTheGrid)
{
    auto file = PicturesBook();
    TSheet& sheet = *file->Workbook().Sheets().Items(0);
    TScratchDir dir;
    const uint64_t bytes = SaveAsHTML(sheet, dir.File("book.htm"), PageOptions(TPageKind::Full));
    ASSERT_GT(bytes, 0u) << "a sheet of pictures alone gets a page";
    const std::string page = FileText(dir.File("book.htm"));

    const auto column = [&](int col) { return ColumnPixelsOf(sheet, col); };
    const auto row = [&](int r) { return RowPixelsOf(sheet, r); };
    const long long left = column(0) + column(1) / 2, top = row(0) + row(1) * 128 / 256;
    const long long right = column(0) + column(1) + column(2) + column(3);
    const long long bottom = row(0) + row(1) + row(2) + row(3) + row(4);
    EXPECT_TRUE(Has(page, "<img class=\"qp-img\" src=\"book_files/image001.png\" alt=\"Picture 1\" style=\"left:" +
                              Px(left) + ";top:" + Px(top) + ";width:" + Px(right - left) +
                              ";height:" + Px(bottom - top) + "\">"))
        << page;
    EXPECT_TRUE(Has(page, "src=\"book_files/image002.png\" alt=\"Picture 2\""));
    EXPECT_TRUE(Has(page, "src=\"book_files/image001.png\" alt=\"Picture 3\""));
    EXPECT_TRUE(Has(page, "<a class=\"qp-file\" href=\"book_files/image003.emf\" download=\"image003.emf\""));
    EXPECT_FALSE(Has(page, "Picture 5")) << "a compressed metafile is left out";
    EXPECT_TRUE(Has(page, "<div class=\"qp\">\n<table"));

    // Each stored picture once, as a browser reads it: the PNG as it is, the DIB as PNG.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "book_files"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"image001.png", "image002.png", "image003.emf"}));
    const auto fileText = [&](const std::string& name) { return FileText(dir.File("book_files/" + name)); };
    EXPECT_EQ(fileText("image001.png"), kPng);
    EXPECT_EQ(fileText("image002.png"), PngFromDib(kDib));
    EXPECT_EQ(fileText("image003.emf"), "plain emf");
    // The size counts the picture files with the page.
    EXPECT_EQ(bytes, page.size() + kPng.size() + PngFromDib(kDib).size() + 9);
}

// Embedded pictures: --inline-images, the fragment, and a page on a stream;
// none of them makes a folder.
TEST(FullPagePictures, EmbeddedAsDataUrls)
{
    auto file = PicturesBook();
    TSheet& sheet = *file->Workbook().Sheets().Items(0);
    const std::string pngUrl = DataUrl("image/png", kPng);
    struct TCase {
        TPageKind Kind;
        bool Inline;
    };
    for (const TCase c : {TCase {TPageKind::Full, true}, TCase {TPageKind::Fragment, false}}) {
        SCOPED_TRACE(int(c.Kind));
        TScratchDir dir;
        SaveAsHTML(sheet, dir.File("book.htm"), PageOptions(c.Kind, c.Inline));
        const std::string page = FileText(dir.File("book.htm"));
        EXPECT_TRUE(Has(page, "<img class=\"qp-img\" src=\"" + pngUrl + "\" alt=\"Picture 1\""));
        EXPECT_TRUE(Has(page, "href=\"" + DataUrl("image/emf", "plain emf") + "\" download=\"image003.emf\""));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "book_files"));
    }
    TRangeRect range;
    ASSERT_TRUE(PageRange(sheet, TPageKind::Full, range));
    std::ostringstream out;
    TFullPageWriter(sheet, TPageKind::Full).SaveToStream(out, range);
    EXPECT_TRUE(Has(out.str(), "src=\"" + pngUrl + "\""));
}

// The limit covers the picture files: one too small for them writes none.
TEST(FullPagePictures, ByteLimitCountsThePictureFiles)
{
    auto file = PicturesBook();
    TSheet& sheet = *file->Workbook().Sheets().Items(0);
    TScratchDir dir;
    EXPECT_THROW(SaveAsHTML(sheet, dir.File("book.htm"), PageOptions(TPageKind::Full, false, kPng.size() - 1)),
                 EPageLimitError);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "book_files" / "image001.png"));
}
