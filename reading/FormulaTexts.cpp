/*
 * Turns a formula cell's key back into its stored option word and tokens and decodes them with the
 * parser. A shared formula's template is compiled once and cached by position; any other formula
 * is compiled again on every call. The cache counts its bytes and is emptied whole when the next
 * template would pass the budget.
 */
#include "reading/FormulaTexts.h"

#include <charconv>

#include "platform/LittleEndian.h"

namespace {

// The entry position a cell's key holds, or -1.
long EntryPosition(const std::string& key, size_t entryCount)
{
    size_t position = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), position);
    // Only a key made wholly of digits naming an existing entry passes; with 5 entries, "3" gives
    // 3, while "7" or "3a" give -1.
    if (error != std::errc() || end != key.data() + key.size() || position >= entryCount) return -1;
    return long(position);
}

} // namespace

TFormulaTexts::TFormulaTexts(int version, std::vector<std::string> sheetNames, std::vector<std::string> externSheets,
                             std::vector<std::string> entries, std::unique_ptr<TXLSSharedFormulas> shared)
    : FSheetNames(std::move(sheetNames)),
      FExternSheets(std::move(externSheets)),
      FEntries(std::move(entries)),
      FDecoder(FSheetNames, FExternSheets)
{
    FDecoder.Version = version;
    if (shared) FDecoder.SharedFormulas = std::move(shared);
}

TFormulaText TFormulaTexts::Text(int sheetIndex, uint16_t row, uint16_t col, const std::string& key, size_t limit)
{
    TFormulaText result;
    const long position = EntryPosition(key, FEntries.size());
    if (position < 0) return result;
    const std::string& entry = FEntries[size_t(position)];
    // The entry begins with the two option bytes, low byte first; the tokens follow them.
    const uint16_t options = ReadU16(entry);
    const std::string tokens = entry.substr(2);
    const uint16_t sheet = uint16_t(sheetIndex);
    // Only the column's low byte is kept, so column 256 is read as 0.
    col &= 0xFF;

    const int shared =
        (options & TPtgParser::kSharedFormulaOption) ? FDecoder.SharedFormulaOf(sheet, tokens, row, col) : -1;
    TFormulaTemplate own;
    const TFormulaTemplate* text = nullptr;
    if (shared >= 0)
        text = SharedTemplate(shared);
    else if (FDecoder.Compile(tokens, own))
        text = &own;
    // Text that would not fit the maximum length at this cell counts as unrecognized.
    result.Recognized = text && text->FitsWithin(row, col, TPtgParser::kMaxTextLength);
    if (result.Recognized) result.Text = text->Written(row, col, limit, result.Cut);
    return result;
}

const TFormulaTemplate* TFormulaTexts::SharedTemplate(int position)
{
    const auto kept = FTemplates.find(position);
    if (kept != FTemplates.end()) return kept->second.get();
    auto text = std::make_unique<TFormulaTemplate>();
    // A failed compile is cached as null, so those tokens are not compiled again.
    if (!FDecoder.Compile(FDecoder.SharedFormulas->Items()[size_t(position)].Tokens, *text)) text.reset();
    const size_t size = sizeof(*text) + (text ? text->Size() : 0);
    // Past the budget every kept template is dropped; the new one is then counted alone.
    if (FTemplateBytes + size > kTemplateBudget) {
        FTemplates.clear();
        FTemplateBytes = 0;
    }
    FTemplateBytes += size;
    return FTemplates.emplace(position, std::move(text)).first->second.get();
}
