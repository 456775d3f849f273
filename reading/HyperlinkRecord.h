// The body of a HLINK record and of its HLINKTOOLTIP ([MS-XLS] 2.4.140,
// 2.4.141; the hyperlink object of [MS-OSHARED] 2.3.7) read into a link.
// Every length is checked against the body: a field that claims more than
// the body holds makes the record unreadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/SheetNotes.h"

// False when the body is cut off or names a moniker this reader does not
// know; `link` is then unspecified.
bool ReadHyperlinkRecord(const uint8_t* body, size_t size, THyperlink& link);

// The range and the text of a HLINKTOOLTIP body; false when it is cut off.
bool ReadHyperlinkTooltip(const uint8_t* body, size_t size, TRangeRect& range, std::u16string& tooltip);
