// The formula texts of a read workbook, decoded only when asked for. The
// reader keeps each formula cell's tokens and gives the cell a key as its
// formula attribute; the texts are worked out from the key on request, so a
// conversion that writes only pages decodes none of them. A shared formula
// is decoded once into a template and written out for each of its cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formulas/PtgParser.h"

// A formula's text, or the first bytes of it when Cut. Empty for a cell
// without a formula and for a formula whose tokens are not recognized.
struct TFormulaText {
    std::string Text;
    bool Cut = false;
    bool Recognized = false;
};

class TFormulaTexts {
public:
    // version: the BIFF version of the tokens; sheetNames: every sheet's
    // name in the 8-bit code page; externSheets: the EXTERNSHEET entries;
    // entries: each formula cell's option word and tokens, by key.
    TFormulaTexts(int version, std::vector<std::string> sheetNames, std::vector<std::string> externSheets,
                  std::vector<std::string> entries, std::unique_ptr<TXLSSharedFormulas> shared);

    // The formula attribute of the cell whose entry is at `position`.
    static std::string KeyOf(size_t position) { return std::to_string(position); }

    // The text of the formula in cell (row, col) of sheet `sheetIndex` whose
    // formula attribute is `key`, at most `limit` bytes of it.
    TFormulaText Text(int sheetIndex, uint16_t row, uint16_t col, const std::string& key,
                      size_t limit = TPtgParser::kMaxTextLength);

    // Templates of shared formulas kept at most, in bytes; past it the kept
    // ones are let go and decoded again when asked for.
    static constexpr size_t kTemplateBudget = size_t(16) << 20;

private:
    // The template of the shared formula at `position`, decoded on first use;
    // null for tokens that are not recognized.
    const TFormulaTemplate* SharedTemplate(int position);

    std::vector<std::string> FSheetNames;
    std::vector<std::string> FExternSheets;
    std::vector<std::string> FEntries;
    TPtgParser FDecoder; // holds the two lists above
    std::map<int, std::unique_ptr<TFormulaTemplate>> FTemplates; // null: not recognized
    size_t FTemplateBytes = 0;
};
