#include "reading/XFExt.h"

#include "model/Workbook.h"
#include "platform/LittleEndian.h"
#include "reading/RecordCursor.h"
#include "reading/XLSReader.h"

namespace {

// The colour slot of an ExtProp type ([MS-XLS] 2.5.108), or SlotCount.
TXFExactColors::TSlot SlotOfExtType(uint16_t type)
{
    switch (type) {
    case 0x04: return TXFExactColors::Fore;
    case 0x05: return TXFExactColors::Back;
    case 0x07: return TXFExactColors::Top;
    case 0x08: return TXFExactColors::Bottom;
    case 0x09: return TXFExactColors::Left;
    case 0x0A: return TXFExactColors::Right;
    case 0x0D: return TXFExactColors::Text;
    default: return TXFExactColors::SlotCount;
    }
}

// A FullColorExt: type (2), tint (2, signed, of 32767), value (4).
bool ReadFullColor(TByteSpan data, const TPalette& palette, TColor& color)
{
    const uint16_t type = ReadU16(data, 0);
    const double tint = int16_t(ReadU16(data, 2)) / 32767.0;
    const uint32_t value = ReadU32(data, 4);
    switch (type) {
    case 1: // a colour index
        if (value < 8 || value > 63) return false;
        color = palette.Color(ColorIndexFromFile(uint16_t(value)));
        break;
    case 2: // red, green, blue, reserved
        color = RGBColor(uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16));
        break;
    default: // automatic, theme or unset
        return false;
    }
    color = TintedColor(color, tint);
    return true;
}

} // namespace

bool ReadXFExtColors(const uint8_t* body, size_t size, const TPalette& palette, uint16_t& xfIndex,
                     TXFExactColors& colors)
{
    // Future record head (12), reserved (2), XF index (2), reserved (2), count (2).
    constexpr size_t kHead = 20, kPropHead = 4, kFullColor = 8;
    if (size < kHead) return false;
    const TByteSpan bytes(body, size);
    xfIndex = ReadU16(bytes, 14);
    const uint16_t count = ReadU16(bytes, 18);
    size_t at = kHead;
    for (uint16_t i = 0; i < count && size - at >= kPropHead; ++i) {
        const uint16_t type = ReadU16(bytes, at);
        const uint16_t propSize = ReadU16(bytes, at + 2);
        if (propSize < kPropHead || propSize > size - at) break;
        const TXFExactColors::TSlot slot = SlotOfExtType(type);
        TColor color = 0;
        if (slot != TXFExactColors::SlotCount && propSize >= kPropHead + kFullColor &&
            ReadFullColor(TByteSpan(body + at + kPropHead, propSize - kPropHead), palette, color))
            colors.Set(slot, color);
        at += propSize;
    }
    return true;
}

// XFEXT follows the XF records it refines. The XF's own fHasXFExt bit is
// not asked: writers leave it clear (real workbooks set it for a few dozen
// of some 1,500 XFEXT records), while their colours match the XF's.
void TXLSReader::HandleXFExt()
{
    uint16_t xfIndex = 0;
    TXFExactColors colors;
    const TEasyStream& data = FCursor->Data();
    if (!ReadXFExtColors(data.Data(), data.Size(), FWorkbook.Palette(), xfIndex, colors)) return;
    if (!FXFsCleared || xfIndex >= FWorkbook.XFTable().Count()) return;
    FWorkbook.ExactColors().Set(xfIndex, colors);
}
