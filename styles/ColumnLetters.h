// Column names as a spreadsheet writes them.
#pragma once

#include <string>

// The column name of a zero-based column: 0 -> "A", 26 -> "AA", 255 -> "IV".
std::string ColumnLetters(int column);
