#include "formulas/PtgParser.h"

#include "formulas/FormulaTemplate.h"
#include "formulas/XLSFormula.h"
#include "platform/CodePage.h"
#include "platform/LittleEndian.h"
#include "styles/ColumnLetters.h"
#include "styles/ValueText.h"

#include <cmath>
#include <utility>

namespace {

// Attribute bits of the PtgAttr* tokens ([MS-XLS]).
constexpr uint8_t kAttrVolatile = 0x01;
constexpr uint8_t kAttrIf = 0x02;
constexpr uint8_t kAttrGoto = 0x08;
constexpr uint8_t kAttrSum = 0x10;
constexpr uint8_t kAttrSpace = 0x40;
constexpr uint8_t kAttrDropped = kAttrVolatile | kAttrIf | kAttrGoto | kAttrSpace;

constexpr uint16_t kSumFunctionNumber = 4;

// Flags in the high byte of a column word.
constexpr uint16_t kRowRelative = 0x8000;
constexpr uint16_t kColRelative = 0x4000;

constexpr uint8_t kParenthesis = 0x15;

// Operand tokens exist in three classes (reference 0x20, value 0x40, array
// 0x60) that read alike: fold them onto the reference class.
uint8_t BaseType(uint8_t type) {
    if (type < 0x20) return type;
    if (type < 0x80) return static_cast<uint8_t>(0x20 | (type & 0x1F));
    return 0; // not a token type
}

// The sign of a binary operator, "" for the parenthesis, nullptr otherwise.
const char* OperatorSign(uint8_t type) {
    switch (type) {
    case 0x03: return "+";
    case 0x04: return "-";
    case 0x05: return "*";
    case 0x06: return "/";
    case 0x08: return "&";
    case 0x09: return "<";
    case 0x0A: return "<=";
    case 0x0B: return "=";
    case 0x0C: return ">=";
    case 0x0D: return ">";
    case 0x0E: return "<>";
    case kParenthesis: return "";
    default: return nullptr;
    }
}

void AppendU16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// A BIFF2-7 row word (flags in bits 15 and 14, row in bits 0-13) as a BIFF8
// row; a relative offset of the RefN/AreaN forms is a signed 14-bit value.
uint16_t OlderRow(uint16_t rowWord, bool offset) {
    uint16_t row = rowWord & 0x3FFF;
    if (offset && (rowWord & kRowRelative) && (row & 0x2000)) row |= 0xC000;
    return row;
}

// The BIFF8 column word of a BIFF2-7 column byte and row word.
uint16_t OlderColWord(uint16_t rowWord, uint8_t col) {
    return static_cast<uint16_t>((rowWord & (kRowRelative | kColRelative)) | col);
}

} // namespace

TPtgParser::TPtgParser(const std::vector<std::string>& sheetNames,
                       const std::vector<std::string>& externSheets, const TLocale& locale)
    : SheetNames(&sheetNames),
      ExternSheets(&externSheets),
      Locale(&locale),
      SharedFormulas(std::make_unique<TXLSSharedFormulas>()) {}

int32_t TPtgParser::Decode(uint16_t sheetIndex, uint16_t row, const std::string& tokenBytes,
                           uint16_t options, uint16_t col) {
    ErrorCode = 0;
    FormulaText.clear();
    BaseRow = row;
    BaseCol = col;
    const int shared = (options & kSharedFormulaOption) ? SharedFormulaOf(sheetIndex, tokenBytes, row, col) : -1;
    TFormulaTemplate text;
    bool cut = false;
    if (Compile(shared >= 0 ? SharedFormulas->Items()[size_t(shared)].Tokens : tokenBytes, text) &&
        text.FitsWithin(row, col, kMaxTextLength))
        FormulaText = text.Written(row, col, kMaxTextLength, cut);
    else
        ErrorCode = kNotRecognized;
    return ErrorCode;
}

int TPtgParser::SharedFormulaOf(uint16_t sheetIndex, const std::string& tokenBytes, uint16_t row,
                                uint16_t col) const {
    // PtgExp: the anchor's row, then its column (a word in BIFF8, a byte before).
    const size_t size = Version == 8 ? 5 : 4;
    if (tokenBytes.size() < size || tokenBytes[0] != kExpToken) return -1;
    const uint16_t anchorRow = ReadU16(tokenBytes, 1);
    const uint16_t anchorCol = Version == 8 ? ReadU16(tokenBytes, 3) : static_cast<uint8_t>(tokenBytes[3]);
    const int found = SharedFormulas->Find(sheetIndex, anchorRow, anchorCol, row, col);
    // A shared formula without tokens leaves the cell its own.
    return found >= 0 && !SharedFormulas->Items()[size_t(found)].Tokens.empty() ? found : -1;
}

bool TPtgParser::Compile(const std::string& tokenBytes, TFormulaTemplate& text) {
    TokenBytes = tokenBytes;
    TokenList.clear();
    text = TFormulaTemplate();
    return Tokenize() && BuildTemplate(text);
}

bool TPtgParser::Tokenize() {
    size_t pos = 0;
    while (pos < TokenBytes.size()) {
        TPtgToken token;
        token.Ptg = static_cast<uint8_t>(TokenBytes[pos++]);
        if (!ReadToken(BaseType(token.Ptg), pos, token)) return false;
        if (!token.Skip) TokenList.push_back(std::move(token));
    }
    return true;
}

// Takes the operand bytes of one token at pos and fills it. A sequence that
// ends inside the operand bytes is malformed: rather than decode a reference
// or constant from part of its bytes, the formula is not recognized.
bool TPtgParser::ReadToken(uint8_t type, size_t& pos, TPtgToken& token) {
    auto take = [&](size_t count) {
        if (TokenBytes.size() - pos < count) return false;
        token.Data = TokenBytes.substr(pos, count);
        pos += count;
        return true;
    };
    auto function = [&](const TXLSFunctionRec* rec, int32_t argCount) {
        token.Kind = pkFunction;
        token.Text = std::string(rec->FuncName);
        token.ArgCount = argCount;
    };

    if (const char* sign = OperatorSign(type)) {
        token.Kind = pkOperator;
        token.Text = sign;
        return true;
    }
    token.Kind = pkOperand;
    if (Version < 8 && (type == 0x24 || type == 0x25 || type == 0x2C || type == 0x2D || type == 0x3A || type == 0x3B))
        return ReadOlderReference(type, pos, token);
    // BIFF2-3 number functions in one byte; BIFF2's attribute tokens are
    // shorter and not decoded.
    const size_t functionSize = Version <= 3 ? 1 : 2;
    switch (type) {
    case 0x17:
        return FillStringToken(pos, token);
    case 0x19: {
        if (Version == 2 || !take(3)) return false;
        const uint8_t bits = static_cast<uint8_t>(token.Data[0]);
        if (bits & kAttrDropped) {
            token.Skip = true;
            return true;
        }
        if (!(bits & kAttrSum)) return false; // CHOOSE jump table and others
        function(FindFunction(kSumFunctionNumber), 1);
        return true;
    }
    case 0x1D:
        if (!take(1)) return false;
        token.Text = token.Data[0] == 1 ? "TRUE" : "FALSE";
        return true;
    case 0x1E:
        if (!take(2)) return false;
        token.Text = std::to_string(ReadU16(token.Data, 0));
        return true;
    case 0x1F: {
        if (!take(8)) return false;
        const double value = ReadDouble(token.Data);
        if (!std::isfinite(value)) return false; // no text can stand for it
        token.Text = FormatNumberText("", value, *Locale);
        return true;
    }
    case 0x21: {
        if (!take(functionSize)) return false;
        const TXLSFunctionRec* rec = FindFunction(functionSize == 1 ? uint8_t(token.Data[0]) : ReadU16(token.Data, 0));
        if (!rec || rec->ArgCount < 0) return false;
        function(rec, rec->ArgCount);
        return true;
    }
    case 0x22: {
        if (!take(1 + functionSize)) return false;
        const TXLSFunctionRec* rec = FindFunction(functionSize == 1 ? uint8_t(token.Data[1]) : ReadU16(token.Data, 1));
        if (!rec) return false;
        function(rec, static_cast<uint8_t>(token.Data[0]));
        return true;
    }
    case 0x24:
    case 0x2C:
        if (!take(4)) return false;
        token.Text = CellAt(token.Data, 0, type == 0x2C, BaseRow, BaseCol);
        if (type == 0x2C) token.Reference = token.Data;
        return true;
    case 0x25:
    case 0x2D:
        if (!take(8)) return false;
        token.Text = AreaAt(token.Data, 0, type == 0x2D, BaseRow, BaseCol);
        if (type == 0x2D) token.Reference = token.Data;
        return true;
    case 0x3A:
        if (!take(6) || !SheetPrefix(token.Data, token.Text)) return false;
        token.Text += CellAt(token.Data, 2, false, BaseRow, BaseCol);
        return true;
    case 0x3B:
        if (!take(10) || !SheetPrefix(token.Data, token.Text)) return false;
        token.Text += AreaAt(token.Data, 2, false, BaseRow, BaseCol);
        return true;
    default:
        return false;
    }
}

// Reference operands of BIFF2-7: row words with the flags and one-byte
// columns; 3-D forms (BIFF5/7) with the EXTERNSHEET index (negative: this
// workbook), 8 reserved bytes and the first and last sheet index.
bool TPtgParser::ReadOlderReference(uint8_t type, size_t& pos, TPtgToken& token) {
    const bool area = type == 0x25 || type == 0x2D || type == 0x3B;
    const bool threeD = type == 0x3A || type == 0x3B;
    const size_t head = threeD ? 14 : 0;
    const size_t size = head + (area ? 6 : 3);
    if ((threeD && Version < 5) || TokenBytes.size() - pos < size) return false;
    const std::string data = TokenBytes.substr(pos, size);
    pos += size;
    const bool offset = type == 0x2C || type == 0x2D;

    std::string biff8;
    if (area) {
        const uint16_t firstRow = ReadU16(data, head), lastRow = ReadU16(data, head + 2);
        AppendU16(biff8, OlderRow(firstRow, offset));
        AppendU16(biff8, OlderRow(lastRow, offset));
        AppendU16(biff8, OlderColWord(firstRow, static_cast<uint8_t>(data[head + 4])));
        AppendU16(biff8, OlderColWord(lastRow, static_cast<uint8_t>(data[head + 5])));
    } else {
        const uint16_t row = ReadU16(data, head);
        AppendU16(biff8, OlderRow(row, offset));
        AppendU16(biff8, OlderColWord(row, static_cast<uint8_t>(data[head + 2])));
    }
    token.Data = data;
    token.Text.clear();
    if (threeD) {
        // Only references into this workbook are followed.
        const uint16_t sheet = ReadU16(data, 10);
        if (static_cast<int16_t>(ReadU16(data, 0)) >= 0 || sheet >= SheetNames->size()) return false;
        token.Text = "'" + (*SheetNames)[sheet] + "'!";
    }
    token.Text += area ? AreaAt(biff8, 0, offset, BaseRow, BaseCol) : CellAt(biff8, 0, offset, BaseRow, BaseCol);
    if (offset) token.Reference = biff8;
    return true;
}

// String constant: character count, option byte (bit 0: 16-bit characters;
// none before BIFF8), the characters. Written in double quotes, inner quotes
// as they are.
bool TPtgParser::FillStringToken(size_t& pos, TPtgToken& token) {
    const size_t headSize = Version < 8 ? 1 : 2;
    if (TokenBytes.size() - pos < headSize) return false;
    const size_t count = static_cast<uint8_t>(TokenBytes[pos]);
    const bool wide = Version == 8 && (TokenBytes[pos + 1] & 0x01);
    const size_t size = headSize + (wide ? 2 * count : count);
    if (TokenBytes.size() - pos < size) return false;
    token.Data = TokenBytes.substr(pos, size);
    pos += size;

    std::string chars = token.Data.substr(headSize);
    if (wide) {
        std::u16string units;
        for (size_t i = 0; i < count; ++i) units += static_cast<char16_t>(ReadU16(token.Data, headSize + 2 * i));
        chars = WideToAnsi(units);
    }
    token.Text = "\"" + chars + "\"";
    return true;
}

// "'name'!" of the sheet that the EXTERNSHEET entry at the first operand word
// points to. Entries or sheets outside the lists (other workbooks, deleted
// sheets) are not followed, and writing the reference without a prefix would
// silently point it at the formula's own sheet: such a formula is not
// recognized instead.
bool TPtgParser::SheetPrefix(const std::string& data, std::string& prefix) const {
    const uint16_t entryIndex = ReadU16(data, 0);
    if (entryIndex >= ExternSheets->size()) return false;
    const std::string& entry = (*ExternSheets)[entryIndex];
    if (entry.size() < 6) return false;
    const uint16_t sheet = ReadU16(entry, 2);
    if (sheet >= SheetNames->size()) return false;
    prefix = "'" + (*SheetNames)[sheet] + "'!";
    return true;
}

// Arranges the tokens, given in reverse Polish order, into a tree of
// operators and operands, then writes it out left to right. Tokens that take
// more operands than there are, and sequences that leave more than one
// operand behind, are malformed: the formula is not recognized rather than
// decoded with missing or dropped operands. Both steps work without
// recursion, so deep nesting costs no stack.
bool TPtgParser::BuildTemplate(TFormulaTemplate& text) const {
    struct TNode {
        const TPtgToken* Token;
        std::vector<size_t> Operands;
    };
    std::vector<TNode> nodes;
    std::vector<size_t> open; // nodes not yet an operand of another
    nodes.reserve(TokenList.size());
    for (const TPtgToken& token : TokenList) {
        size_t count = size_t(token.ArgCount);
        if (token.Kind == pkOperand) count = 0;
        if (token.Kind == pkOperator) count = token.Ptg == kParenthesis ? 1 : 2;
        if (token.ArgCount < 0 || count > open.size()) return false;
        nodes.push_back(TNode{&token, std::vector<size_t>(open.end() - std::ptrdiff_t(count), open.end())});
        open.resize(open.size() - count);
        open.push_back(nodes.size() - 1);
    }
    if (open.size() > 1) return false;

    // Work still to write, last item first: a node, or fixed text.
    struct TWork {
        const TNode* Node;
        std::string_view Text;
    };
    std::vector<TWork> work;
    if (!open.empty()) work.push_back({&nodes[open[0]], {}});
    while (!work.empty()) {
        const TWork item = work.back();
        work.pop_back();
        if (!item.Node) {
            text.AppendText(item.Text);
            continue;
        }
        const TPtgToken& token = *item.Node->Token;
        const std::vector<size_t>& operands = item.Node->Operands;
        if (token.Kind == pkOperand) {
            if (token.Reference.empty())
                text.AppendText(token.Text);
            else
                text.AppendReference(token.Reference);
        } else if (token.Kind == pkOperator && token.Ptg == kParenthesis) {
            work.push_back({nullptr, ")"});
            work.push_back({&nodes[operands[0]], {}});
            work.push_back({nullptr, "("});
        } else if (token.Kind == pkOperator) {
            work.push_back({&nodes[operands[1]], {}});
            work.push_back({nullptr, token.Text});
            work.push_back({&nodes[operands[0]], {}});
        } else {
            work.push_back({nullptr, ")"});
            for (size_t i = operands.size(); i-- > 0;) {
                work.push_back({&nodes[operands[i]], {}});
                if (i > 0) work.push_back({nullptr, ";"});
            }
            work.push_back({nullptr, "("});
            work.push_back({nullptr, token.Text});
        }
    }
    return true;
}
