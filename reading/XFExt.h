// The XFEXT record (0x087D, [MS-XLS] 2.4.355): the exact colours of one XF
// record, as writers since Excel 2007 store them beside the palette indexes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "styles/XFExactColors.h"
#include "styles/XLSFont.h"

// Reads the colours of an XFEXT body: its XF index into `xfIndex` and every
// text, fill and border colour given as RGB, or as a palette index with a
// tint, into `colors` (tints applied, palette indexes through `palette`).
// Automatic, theme and unset colours are left out: the XF's palette index
// stands for them. Returns false for a body too short for its head; a
// property that runs past the body ends the reading.
bool ReadXFExtColors(const uint8_t* body, size_t size, const TPalette& palette, uint16_t& xfIndex,
                     TXFExactColors& colors);
