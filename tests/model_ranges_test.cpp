#include <gtest/gtest.h>

#include "model/Workbook.h"
#include "styles/XLSError.h"

TEST(RangeRects, AddFindAndCopy)
{
    TRangeRects rects;
    EXPECT_EQ(rects.Add(0, 5, 0, 5), 0);
    EXPECT_EQ(rects.Add(2, 3, 2, 3), 1);
    TRangeRect r;
    ASSERT_TRUE(rects.FindRect(2, 2, r));
    EXPECT_EQ(r, (TRangeRect{2, 3, 2, 3})); // the later of two overlapping rectangles
    ASSERT_TRUE(rects.FindRect(5, 0, r));
    EXPECT_EQ(r, (TRangeRect{0, 5, 0, 5}));
    r = {9, 9, 9, 9};
    EXPECT_FALSE(rects.FindRect(6, 0, r));
    EXPECT_EQ(r, (TRangeRect{9, 9, 9, 9}));

    TRangeRects other;
    other.Add(7, 8, 1, 1);
    other.AddRects(rects);
    ASSERT_EQ(other.Count(), 3);
    EXPECT_EQ(other.Rect(2), (TRangeRect{2, 3, 2, 3}));
    other.AddRects(other);
    EXPECT_EQ(other.Count(), 6);
    try {
        other.Rect(6);
        FAIL();
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "List index (6) out of bounds");
    }
}

TEST(Ranges, RangeNames)
{
    TWorkbook wb;
    TRange* range = wb.Sheets().Items(0)->Ranges().Add();
    range->SetName("MyRange");
    try {
        range->SetName("My Range");
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), 11);
        EXPECT_STREQ(e.what(), "Invalid range name: My Range");
    }
    EXPECT_EQ(range->Name(), "MyRange");
    EXPECT_FALSE(range->Merged());
}

TEST(Ranges, MergingStoresEveryCellAndWidensTheUsedRange)
{
    TWorkbook wb;
    TSheet& sheet = *wb.Sheets().Items(0);
    sheet.Cells().GetCell(0, 0)->SetValue(TVariant::Double(1));
    TRange* range = sheet.Ranges().Add();
    range->Add(2, 3, 1, 2);
    range->Merge();
    EXPECT_TRUE(range->Merged());
    ASSERT_EQ(sheet.Cells().Count(), 5);
    for (auto [r, c] : {std::pair{2, 1}, {2, 2}, {3, 1}, {3, 2}}) {
        const TCell* cell = sheet.Cells().FindCell(r, c);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->Merged());
        EXPECT_TRUE(cell->Value().IsEmpty());
    }
    EXPECT_FALSE(sheet.Cells().FindCell(0, 0)->Merged());
    TRangeRect used;
    ASSERT_TRUE(sheet.GetUsedRange(used));
    EXPECT_EQ(used, (TRangeRect{0, 3, 0, 2}));

    TRangeRect area;
    ASSERT_TRUE(sheet.FindMergedArea(3, 2, area));
    EXPECT_EQ(area, (TRangeRect{2, 3, 1, 2}));
    EXPECT_FALSE(sheet.FindMergedArea(4, 2, area));

    // A named range over the area does not answer, nor does a later merged one shadow the first.
    TRange* named = sheet.Ranges().Add();
    named->Add(0, 10, 0, 10);
    named->SetName("Everything");
    EXPECT_FALSE(sheet.FindMergedArea(5, 5, area));
    TRange* second = sheet.Ranges().Add();
    second->Add(3, 4, 2, 2);
    second->Merge();
    ASSERT_TRUE(sheet.FindMergedArea(3, 2, area));
    EXPECT_EQ(area, (TRangeRect{2, 3, 1, 2}));
    EXPECT_EQ(sheet.Ranges().Count(), 3);
    EXPECT_THROW(sheet.Ranges().Items(3), ERangeError);
}

TEST(Ranges, InvertedRectanglesMarkNothingAndFullRowsAreWalked)
{
    TWorkbook wb;
    TSheet& sheet = *wb.Sheets().Items(0);
    TRange* range = sheet.Ranges().Add();
    range->Add(5, 4, 0, 0);
    range->Add(0, 0, 3, 2);
    range->Merge();
    EXPECT_EQ(sheet.Cells().Count(), 0);

    TRange* row = sheet.Ranges().Add();
    row->Add(65535, 65535, 0, 255);
    row->Merge();
    EXPECT_EQ(sheet.Cells().Count(), 256);
    TRangeRect used;
    ASSERT_TRUE(sheet.GetUsedRange(used));
    EXPECT_EQ(used, (TRangeRect{65535, 65535, 0, 255}));
}

TEST(PageSetup, Defaults)
{
    TWorkbook wb;
    TSheet& sheet = *wb.Sheets().Items(0);
    const TPageSetup& p = sheet.PageSetup();
    EXPECT_EQ(p.Sheet(), &sheet);
    EXPECT_EQ(p.PrintArea().Count(), 0);
    EXPECT_EQ(p.PrintArea().Sheet(), &sheet);
    EXPECT_EQ(p.PaperSize, 0);
    EXPECT_TRUE(p.UseScale);
    EXPECT_EQ(p.Scale, 100);
    EXPECT_EQ(p.StartPageNumber, -1);
    EXPECT_EQ(p.FitWidth, 1);
    EXPECT_EQ(p.FitHeight, 1);
    EXPECT_FALSE(p.OverThenDown);
    EXPECT_TRUE(p.Portrait);
    EXPECT_DOUBLE_EQ(p.HeaderMargin, 0.5);
    EXPECT_DOUBLE_EQ(p.FooterMargin, 0.5);
    EXPECT_DOUBLE_EQ(p.TopMargin, 1.0);
    EXPECT_DOUBLE_EQ(p.BottomMargin, 1.0);
    EXPECT_DOUBLE_EQ(p.LeftMargin, 0.8);
    EXPECT_DOUBLE_EQ(p.RightMargin, 0.8);
    EXPECT_FALSE(p.BlackAndWhite || p.DraftQuality || p.PrintGridLines || p.PrintHeadings);
    EXPECT_FALSE(p.CenterHorizontally || p.CenterVertically || p.SummaryRowsAbove || p.SummaryColsLeft);
    EXPECT_TRUE(p.HeaderLeft.empty() && p.HeaderCenter.empty() && p.HeaderRight.empty());
    EXPECT_TRUE(p.FooterLeft.empty() && p.FooterCenter.empty() && p.FooterRight.empty());
}

TEST(PageSetup, ImagesAreOwnedInOrder)
{
    TXLSImages images;
    auto first = std::make_unique<TXLSImage>();
    first->Data = "a";
    images.Add(std::move(first));
    images.Add(std::make_unique<TXLSImage>());
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(images.Items(0)->Data, "a");
    EXPECT_THROW(images.Items(2), ERangeError);
}

// The columns of a row outside the known rectangles: with the known ones
// they cover the row's columns asked for, and they overlap neither each other
// nor a known rectangle.
TEST(LargestRects, UncoveredColumnsLeaveOutTheKnownRectangles)
{
    struct TCase {
        std::vector<TRangeRect> Known;
        int First, Last;
        size_t Runs; // on row 3
    };
    const TCase cases[] = {
        {{}, 1, 3, 1},
        {{{0, 9, 0, 9}}, 1, 3, 0},                                   // inside a known one
        {{{0, 3, 0, 3}}, 0, 7, 1},                                   // a run beside it
        {{{2, 3, 2, 3}, {3, 8, 5, 5}}, 0, 7, 3},                     // holes
        {{{0, 7, 1, 1}, {0, 7, 3, 3}, {0, 7, 5, 5}}, 0, 6, 4},       // strips
        {{{1, 4, 0, 2}, {3, 6, 2, 5}, {4, 9, 0, 9}}, 0, 7, 1},       // overlapping, one off the row
        {{{6, 9, 0, 9}}, 0, 7, 1},                                   // below the row
    };
    for (const TCase& c : cases) {
        TLargestRects known;
        for (const TRangeRect& k : c.Known) known.Add(k);
        for (int row = 0; row < 10; ++row) {
            std::vector<std::pair<int, int>> runs;
            known.UncoveredColumns(row, c.First, c.Last, runs);
            if (row == 3) {
                EXPECT_EQ(runs.size(), c.Runs);
            }
            for (int col = 0; col < 10; ++col) {
                int inRuns = 0;
                for (const auto& [first, last] : runs) inRuns += first <= col && col <= last;
                bool inKnown = false;
                for (const TRangeRect& k : c.Known) inKnown = inKnown || k.Contains(row, col);
                EXPECT_EQ(inRuns, c.First <= col && col <= c.Last && !inKnown ? 1 : 0) << row << "," << col;
            }
        }
    }
}

// Merges of growing areas, each holding the one before, and of areas beside
// and over them flag every position once and store nothing outside them.
TEST(Ranges, MergesOverAreasMergedBeforeFlagEveryPosition)
{
    TWorkbook wb;
    TSheet& sheet = *wb.Sheets().Items(0);
    sheet.Cells().GetCell(1, 1)->SetValue(TVariant::Double(1));
    const TRangeRect areas[] = {{0, 1, 0, 1}, {0, 3, 0, 3}, {0, 5, 0, 2}, {2, 6, 6, 6}, {0, 7, 0, 5}};
    for (const TRangeRect& a : areas) {
        TRange* range = sheet.Ranges().Add();
        range->Add(a.FirstRow, a.LastRow, a.FirstCol, a.LastCol);
        range->Merge();
    }
    EXPECT_EQ(sheet.Cells().Count(), 8 * 6 + 5); // the last area, and the strip beside it
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 8; ++col) {
            const bool covered = (row <= 7 && col <= 5) || (row >= 2 && row <= 6 && col == 6);
            const TCell* cell = sheet.Cells().FindCell(row, col);
            ASSERT_EQ(cell != nullptr, covered) << row << "," << col;
            if (cell) {
                EXPECT_TRUE(cell->Merged()) << row << "," << col;
            }
        }
    EXPECT_EQ(sheet.Cells().FindCell(1, 1)->Value(), TVariant::Double(1));
}
