// Many workbooks in one run: each converted by a child process of our own
// program into a folder of its own below --outdir, bounded in time and
// memory, with a summary and, on request, a JSON line per workbook.
#pragma once

#include <string>
#include <vector>

struct TCommandLine;

// Runs the batch; returns 0 when every workbook was converted or skipped, 1
// when any failed, 2 when the list of files cannot be read.
int RunBatch(const TCommandLine& line);

// The folder name of each source below --outdir, in order: the file name less
// its extension, or, for a name that two sources of the batch share, that
// name + "-" + eight hex digits of a hash of the source's absolute path (the
// same in every run).
std::vector<std::string> BatchFolderNames(const std::vector<std::string>& sources,
                                          const std::string& workingDirectory);
