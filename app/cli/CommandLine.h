// The command line: `quillon [options] SOURCE TARGET` converts one workbook,
// `quillon --outdir DIR [options] FILE...` converts many, `quillon --dump
// SOURCE` lists what the reader made of one, `quillon --window FILE...` opens
// the window with the files in its list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Conversion.h"

// What a batch needs beyond the options of one conversion.
struct TBatchOptions {
    std::string OutDir;         // --outdir
    std::string FilesFrom;      // --files-from, "-" for standard input
    bool NulSeparated = false;  // -0: the list is separated by NUL bytes
    unsigned Jobs = 0;          // --jobs; 0 for the number of cores
    unsigned TimeoutSeconds = 60;             // --timeout, per workbook
    uint64_t MaxMemory = uint64_t{2} << 30;   // --max-memory, per workbook
    std::string Report;         // --report, "-" for standard output
    bool SkipDone = false;      // --skip-done
};

struct TCommandLine {
    enum TAction { Convert, Batch, Dump, Window, Help, Version, Usage };
    TAction Action = Usage;
    TConversionOptions Options;
    // The conversion options as given, passed on to each child of a batch.
    std::vector<std::string> ConversionArguments;
    TBatchOptions BatchOptions;
    bool Verbose = false;
    bool PageLines = false;         // internal: a batch child lists its pages for the parent
    std::vector<std::string> Files; // the arguments that are not options, in order
    std::string Error;              // set for a usage error (unknown option, bad value)
};

// Splits the arguments after the program name in the GNU way: "--name=value"
// and "--name value", short options ("-j4", "-j 4", "-v0"), "--" ends the
// options, and "-" alone is a file (standard input).
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// A byte count: digits, then optionally K, KB, KiB, M, MB, MiB, G, GB or GiB,
// all powers of 1024, any letter case. False for anything else and for
// counts beyond 64 bits.
bool ParseByteSize(const std::string& text, uint64_t& bytes);

// True when the arguments ask for the window: "--window", or no option and
// fewer than two files. The window starts then (where there is one).
bool WantsWindow(int argc, char** argv);

// True when a window can be shown: a display (X11 or Wayland) or a Qt
// platform chosen through QT_QPA_PLATFORM. Without one the program keeps to
// the command line instead of failing inside the toolkit.
bool WindowSystemAvailable();

// Runs the command line and returns the exit status: 0 success, 1 a failed
// conversion or listing, 2 a usage error.
int RunCommandLine(int argc, char** argv);

// The usage text in the chosen language.
std::string UsageText();
