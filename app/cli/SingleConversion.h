// One workbook from the command line: converted into pages, or listed; every
// failure as one line "quillon: PATH: reason" on standard error.
#pragma once

#include <exception>
#include <optional>
#include <string>

struct TCommandLine;

// Converts line.Files[0] ("-" for standard input) into pages at line.Files[1]:
// a directory (existing, or written with a trailing "/") takes pages named
// after the workbook, any other target names them itself. Returns the exit
// status, 0 or 1.
int ConvertOne(const TCommandLine& line);
// Lists line.Files[0] ("-" for standard input) on standard output.
int DumpOne(const TCommandLine& line);

// Why `path` cannot be a workbook before the reader sees it: the system's
// reason when it cannot be opened, a directory, an empty file, or a file
// that is neither a compound document nor a BIFF stream. Nothing when it may be one.
std::optional<std::string> SourceProblem(const std::string& path);

// The reason of a failed read or write as the user sees it: the library's
// own text where no clearer one applies.
std::string FailureReason(const std::exception& error);
