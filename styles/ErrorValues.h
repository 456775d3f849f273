// The error values of cells and their texts.
#pragma once

#include <string>

// The error codes of cell values and their texts: 0x00 "#NULL!", 0x07
// "#DIV/0!", 0x0F "#VALUE!", 0x17 "#REF!", 0x1D "#NAME?", 0x24 "#NUM!",
// 0x2A "#N/A"; other codes are no error value (empty text).
bool IsErrorCode(int code);
std::string ErrorValueText(int code);
