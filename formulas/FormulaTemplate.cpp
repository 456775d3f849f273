/*
 * Writes BIFF8 reference operands as A1-style text and holds a formula's text as pieces, so that
 * one decoded shared formula can be written for each cell it covers. The append methods build the
 * pieces and keep the total fixed length and the shortest and longest lengths the references can
 * have. Length, FitsWithin and Written all work the references out against a given cell.
 * FitsWithin compares the bounds first and computes the real length only when they leave the
 * answer open.
 */
#include "formulas/FormulaTemplate.h"

#include <charconv>

#include "platform/LittleEndian.h"
#include "styles/ColumnLetters.h"

namespace {

// Flags in the high byte of a column word.
constexpr uint16_t kRowRelative = 0x8000;
constexpr uint16_t kColRelative = 0x4000;

// Longer operands are taken as areas (8 bytes).
constexpr size_t kCellOperandSize = 4;
constexpr size_t kShortestCell = 2; // A1
// The lengths of one cell's text, without and with "$" and at the widest column and row; an area
// is two of them with ":".
constexpr size_t kLongestCell = 9;  // $IV$65536

// Offsets of a relative reference are signed: adding them modulo 65536 rows
// and 256 columns moves them from the formula's cell.
void AddBase(uint16_t baseRow, uint16_t baseCol, uint16_t& row, uint16_t& colWord) {
    // Unsigned wraparound does the signed addition: base row 10 with stored row 0xFFFF gives row
    // 9; base column 2 with column byte 0xFF gives (2 + 0xFF) & 0xFF = 1, and the flag byte stays
    // as it was.
    if (colWord & kRowRelative) row = static_cast<uint16_t>(baseRow + row);
    if (colWord & kColRelative)
        colWord = static_cast<uint16_t>((colWord & 0xFF00) | ((baseCol + colWord) & 0xFF));
}

void AppendCellText(std::string& out, uint16_t row, uint16_t colWord) {
    if (!(colWord & kColRelative)) out += '$';
    out += ColumnLetters(colWord & 0xFF);
    if (!(colWord & kRowRelative)) out += '$';
    char digits[8];
    // Rows are zero-based and written one-based; eight digits hold the largest, 65536.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, row + 1).ptr);
}

void AppendReferenceText(std::string& out, const std::string& data, size_t offset, bool area, bool relative,
                         uint16_t baseRow, uint16_t baseCol) {
    uint16_t firstRow = ReadU16(data, offset);
    // A cell has its column word at 2; an area has its rows at 0 and 2 and its column words at 4
    // and 6.
    uint16_t firstCol = ReadU16(data, offset + (area ? 4 : 2));
    if (relative) AddBase(baseRow, baseCol, firstRow, firstCol);
    AppendCellText(out, firstRow, firstCol);
    if (!area) return;
    uint16_t lastRow = ReadU16(data, offset + 2);
    uint16_t lastCol = ReadU16(data, offset + 6);
    if (relative) AddBase(baseRow, baseCol, lastRow, lastCol);
    out += ':';
    AppendCellText(out, lastRow, lastCol);
}

} // namespace

std::string CellAt(const std::string& data, size_t offset, bool relative, uint16_t baseRow, uint16_t baseCol) {
    std::string text;
    AppendReferenceText(text, data, offset, false, relative, baseRow, baseCol);
    return text;
}

std::string AreaAt(const std::string& data, size_t offset, bool relative, uint16_t baseRow, uint16_t baseCol) {
    std::string text;
    AppendReferenceText(text, data, offset, true, relative, baseRow, baseCol);
    return text;
}

void TFormulaTemplate::AppendText(std::string_view text) {
    if (text.empty()) return;
    // A new piece starts only when there is none or the last is a reference, so fixed texts in a
    // row join into one piece.
    if (FPieces.empty() || FPieces.back().Reference) FPieces.push_back(TPiece{});
    FPieces.back().Bytes += text;
    FFixedLength += text.size();
}

void TFormulaTemplate::AppendReference(const std::string& operand) {
    FPieces.push_back(TPiece{operand, true});
    const bool area = operand.size() > kCellOperandSize;
    // An area's bounds are 2 * 2 + 1 = 5 and 2 * 9 + 1 = 19 bytes.
    FShortest += area ? 2 * kShortestCell + 1 : kShortestCell;
    FLongest += area ? 2 * kLongestCell + 1 : kLongestCell;
}

void TFormulaTemplate::AppendReferenceOf(std::string& out, const TPiece& piece, uint16_t row, uint16_t col) const {
    // Passed as relative; AddBase moves each row and column only if its flag is set.
    AppendReferenceText(out, piece.Bytes, 0, piece.Bytes.size() > kCellOperandSize, true, row, col);
}

size_t TFormulaTemplate::Length(uint16_t row, uint16_t col) const {
    size_t length = FFixedLength;
    std::string text;
    for (const TPiece& piece : FPieces) {
        if (!piece.Reference) continue;
        text.clear();
        AppendReferenceOf(text, piece, row, col);
        length += text.size();
    }
    return length;
}

bool TFormulaTemplate::FitsWithin(uint16_t row, uint16_t col, size_t maxLength) const {
    // With 20 fixed bytes and one area, a 40-byte limit passes at once (20 + 19); a 24-byte limit
    // fails at once (20 + 5); only limits between these compute the text.
    if (FFixedLength + FLongest <= maxLength) return true;
    if (FFixedLength + FShortest > maxLength) return false;
    return Length(row, col) <= maxLength;
}

std::string TFormulaTemplate::Written(uint16_t row, uint16_t col, size_t limit, bool& cut) const {
    std::string text;
    for (const TPiece& piece : FPieces) {
        // Fixed text is copied up to limit + 1 bytes, one past the limit, so an overlong text is
        // noticed without writing the rest.
        if (text.size() > limit) break;
        if (piece.Reference)
            AppendReferenceOf(text, piece, row, col);
        else
            text.append(piece.Bytes, 0, limit + 1 - text.size());
    }
    cut = text.size() > limit;
    // With limit 3 and "SUM(A1)", "SUM(" is taken, cut becomes true and "SUM" is returned.
    if (cut) text.resize(limit);
    return text;
}
