// The function table and the shared formula store.
#include "formulas/Lists.h"
#include "formulas/XLSFormula.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// FindFunction is only as good as the table's numbers being distinct. Every FuncNumber goes into a
// set, so any duplicate would leave the set smaller than the table. Both sizes must be 76.
TEST(FormulaFunctions, TableHoldsSeventySixDistinctNumbers) {
    std::set<uint32_t> numbers;
    for (const TXLSFunctionRec& rec : XLSFunctions()) numbers.insert(rec.FuncNumber);
    EXPECT_EQ(XLSFunctions().size(), 76u);
    EXPECT_EQ(numbers.size(), 76u);
}

// Each case pairs a function number with the name and argument count the table must hold. SUM, ROW
// and CONCATENATE are the cases where that count is -1.
TEST(FormulaFunctions, FindsByNumber) {
    struct Case {
        uint16_t number;
        const char* name;
        int32_t argCount;
    };
    const Case cases[] = {
        {4, "SUM", -1},       {0, "COUNT", 1},     {221, "TODAY", 0},   {27, "ROUND", 2},
        {212, "ROUNDUP", 2},  {213, "ROUNDDOWN", 2}, {285, "FLOOR", 2}, {288, "CEILING", 2},
        {8, "ROW", -1},       {1, "IF", 3},        {347, "COUNTBLANK", 1}, {336, "CONCATENATE", -1},
    };
    for (const Case& c : cases) {
        const TXLSFunctionRec* rec = FindFunction(c.number);
        ASSERT_NE(rec, nullptr) << c.number;
        EXPECT_EQ(rec->FuncName, c.name);
        EXPECT_EQ(rec->ArgCount, c.argCount) << c.name;
    }
    // Lookups must be exact. Numbers absent from the table, including ones with high bits set such
    // as 0x8004 and 0xFFFF, must give nullptr rather than a near entry.
    for (uint16_t missing : {100, 255, 0x8004, 0xFFFF}) EXPECT_EQ(FindFunction(missing), nullptr) << missing;
}

TEST(FormulaSharedStore, KeepsTheRectangleAndEveryByteAfterTheHeader) {
    TXLSSharedFormulas store;
    // rows 0x0102..0x0304, columns 5..6, reserved, use count, token length 1 (too small on purpose)
    store.Add(3, std::string("\x02\x01\x04\x03\x05\x06\x00\x02\x01\x00\x1E\x07\x00", 13));
    ASSERT_EQ(store.Count(), 1);
    const TXLSSharedFormula& item = store.Items()[0];
    EXPECT_EQ(item.SheetIndex, 3);
    EXPECT_EQ(item.FirstRow, 0x0102);
    EXPECT_EQ(item.LastRow, 0x0304);
    EXPECT_EQ(item.FirstCol, 5);
    EXPECT_EQ(item.LastCol, 6);
    // The body is 13 bytes and Tokens keeps its last 3, so everything after a ten-byte header
    // becomes the tokens. The length field inside the body does not cut them short.
    EXPECT_EQ(item.Tokens, std::string("\x1E\x07\x00", 3));
}

TEST(FormulaSharedStore, MatchesByAnchorOnlyInsideTheRectangleOfTheSameSheet) {
    TXLSSharedFormulas store;
    store.Add(0, std::string("\x02\x00\x04\x00\x01\x03\x00\x01\x01\x00", 10) + "T"); // B3:D5
    struct Case {
        uint16_t sheet, anchorRow, anchorCol, row, col;
        bool found;
    };
    // Anchor row 2, column 1 is B3, the rectangle's first cell. Rows 2..4 with columns 1..3 match.
    // One step outside on any side gives -1, and so does sheet 1 with the same anchor and cell.
    const Case cases[] = {
        {0, 2, 1, 2, 1, true},  {0, 2, 1, 4, 3, true},  {0, 2, 1, 3, 2, true},  {0, 2, 1, 1, 2, false},
        {0, 2, 1, 5, 2, false}, {0, 2, 1, 3, 0, false}, {0, 2, 1, 3, 4, false}, {1, 2, 1, 3, 2, false},
        {0, 2, 1, 3, 0x101, false}, // the column is compared whole, not by its low byte
        {0, 3, 2, 3, 2, false},     // an anchor inside the rectangle but not its first cell
        {0, 2, 0x101, 3, 2, false},
    };
    // Only one record was added, so a hit must return its index 0 and a miss returns -1.
    for (const Case& c : cases)
        EXPECT_EQ(store.Find(c.sheet, c.anchorRow, c.anchorCol, c.row, c.col), c.found ? 0 : -1)
            << c.sheet << " " << c.anchorRow << " " << c.anchorCol << " " << c.row << " " << c.col;
}

TEST(FormulaSharedStore, TheFirstRecordOfAnAnchorWinsOnItsSheet) {
    TXLSSharedFormulas store;
    const std::string b3d5("\x02\x00\x04\x00\x01\x03\x00\x01\x01\x00", 10);
    store.Add(1, b3d5 + "A");
    store.Add(0, std::string("\x02\x00\x02\x00\x01\x01\x00\x01\x01\x00", 10) + "B"); // B3 alone
    store.Add(0, b3d5 + "C");
    // Record 0 is the only one on sheet 1, so it answers there even though later records on sheet
    // 0 share its anchor and rectangle.
    EXPECT_EQ(store.Find(1, 2, 1, 4, 3), 0);
    // Index 1 is the first sheet-0 record anchored at B3, so it wins over index 2 for B3 itself.
    EXPECT_EQ(store.Find(0, 2, 1, 2, 1), 1);
    // The first record of the anchor does not hold the cell: a later one is not asked.
    EXPECT_EQ(store.Find(0, 2, 1, 4, 3), -1);
}

TEST(FormulaSharedStore, PassesOverBodiesTooShortForTheHeader) {
    TXLSSharedFormulas store;
    // A five-byte body and an empty body are both shorter than the ten-byte header. Add stores
    // neither, so the store stays empty and any Find gives -1.
    store.Add(0, std::string("\x00\x00\x09\x00\x00", 5));
    store.Add(0, "");
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.Find(0, 0, 0, 0, 0), -1);
}

} // namespace
