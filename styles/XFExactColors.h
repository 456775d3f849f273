// Exact colours of cell formats. Newer writers store, beside the palette
// indexes of an XF record, full RGB colours in an XFEXT record ([MS-XLS]
// 2.4.355). They are kept in a side table by XF index, so the interned XF
// records (and everything that hashes or compares them) stay as they are.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "styles/XLSFont.h"

// The exact colours of one XF record, already resolved to RGB (tint and
// theme applied). A slot that the file does not give is absent.
struct TXFExactColors {
    // The colour slots. Fore and Back are the fill's two colours as the file
    // names them: Fore is the pattern's colour (the whole cell for the solid
    // pattern), Back the colour between the pattern's dots.
    enum TSlot : uint8_t { Text, Fore, Back, Left, Right, Top, Bottom, SlotCount };

    std::array<TColor, SlotCount> Colors{};
    uint8_t Present = 0; // bit n set: slot n holds a colour

    bool Has(TSlot slot) const { return (Present >> slot) & 1; }
    TColor Get(TSlot slot) const { return Colors[slot]; }
    void Set(TSlot slot, TColor color)
    {
        Colors[slot] = color;
        Present = static_cast<uint8_t>(Present | (1u << slot));
    }
    bool Empty() const { return Present == 0; }
    bool operator==(const TXFExactColors&) const = default;
};

// `color` lightened (tint > 0) or darkened (tint < 0) by the share |tint|
// (-1..1) of its luminance, as the tint of a full colour works.
TColor TintedColor(TColor color, double tint);

// The exact colours by XF index of the workbook's XF table.
class TXFExactColorTable {
public:
    // The colours of XF `index`, or nullptr when the file gives none.
    const TXFExactColors* Find(int index) const;
    // Sets the colours of XF `index` (an empty set removes them). The table
    // grows with the indexes set, which the reader bounds by the XF table.
    void Set(int index, const TXFExactColors& colors);
    // A record derived from XF `from` (an edit of one of its fields) keeps
    // its colours at index `to`, unless `to` has its own.
    void Inherit(int from, int to);
    void Clear() { FColors.clear(); }
    bool Empty() const { return FColors.empty(); }

private:
    std::vector<TXFExactColors> FColors;
};
