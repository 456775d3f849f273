/*
 * Turns the program's arguments into a TCommandLine and runs the chosen action. ReadArguments
 * splits long options, short option clusters and files, passing each option to Apply, which stores
 * it and, for conversion options, also records a normalized copy in ConversionArguments for the
 * children of a batch. ChooseAction then checks the collected flags and the number of files
 * against each other and picks one action, with an error text for Usage. Run dispatches on that
 * action, and RunCommandLine turns any escaping exception into a message and exit code 1.
 * WantsWindow and WindowSystemAvailable decide before that whether a window is started.
 */
#include "app/cli/CommandLine.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>

#include "app/cli/Batch.h"
#include "app/cli/Messages.h"
#include "app/cli/SingleConversion.h"
#include "platform/CodePage.h"

namespace {

constexpr const char* kVersion = "Quillon 1.0";

// Each option from the table below, which Apply switches on.
enum class TOption {
    Help, Version, Dump, Window, Encoding, Page, InlineImages, Password, MaxOutput, Verbose,
    OutDir, FilesFrom, Null, Jobs, Timeout, MaxMemory, Report, SkipDone, PageLines
};

// One row of the option table: the long name without "--", the short letter, whether the option
// takes a value, and whether it is allowed only in a batch.
struct TOptionEntry {
    const char* Long;
    char Short; // 0 for none
    bool TakesValue;
    TOption Option;
    bool BatchOnly = false; // meaningful only with --outdir
};

// BatchOnly rows are the fifth value; a row without one counts as valid outside a batch, too.
constexpr TOptionEntry kOptions[] = {
    {"help", 'h', false, TOption::Help},
    {"version", 'V', false, TOption::Version},
    {"dump", 0, false, TOption::Dump},
    {"window", 0, false, TOption::Window},
    {"encoding", 0, true, TOption::Encoding},
    {"page", 0, true, TOption::Page},
    {"inline-images", 0, false, TOption::InlineImages},
    {"password", 'p', true, TOption::Password},
    {"max-output", 0, true, TOption::MaxOutput},
    {"verbose", 'v', false, TOption::Verbose},
    {"outdir", 'o', true, TOption::OutDir},
    {"files-from", 0, true, TOption::FilesFrom, true},
    {"null", '0', false, TOption::Null, true},
    {"jobs", 'j', true, TOption::Jobs, true},
    {"timeout", 0, true, TOption::Timeout, true},
    {"max-memory", 0, true, TOption::MaxMemory, true},
    {"report", 0, true, TOption::Report, true},
    {"skip-done", 0, false, TOption::SkipDone, true},
    // A batch's child lists the pages it wrote for its parent; not for people.
    {"page-lines", 0, false, TOption::PageLines},
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

const TOptionEntry* FindLong(const std::string& name)
{
    for (const TOptionEntry& entry : kOptions)
        if (name == entry.Long)
            return &entry;
    return nullptr;
}

// Rows without a short form hold 0 and are never matched.
const TOptionEntry* FindShort(char letter)
{
    for (const TOptionEntry& entry : kOptions)
        if (entry.Short && entry.Short == letter)
            return &entry;
    return nullptr;
}

// A whole number from 0 to `most`.
bool ParseCount(const std::string& text, uint64_t most, uint64_t& count)
{
    // At most 19 digits keeps strtoull within uint64_t, since any 19-digit number is below 2^64.
    // Signs and spaces fail the digit check.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    count = std::strtoull(text.c_str(), nullptr, 10);
    return count <= most;
}

// The flags for help, version, dump and window only take effect in ChooseAction, after every
// argument has been read, so their order on the line does not matter.
struct TParseState {
    TCommandLine Line;
    bool Dump = false, Window = false, Help = false, Version = false;
    std::string FirstBatchOption; // as written, for "needs --outdir"
};

// Applies one option with its value (empty when it takes none); false with
// the usage error set when the value is not one it takes.
bool Apply(const TOptionEntry& entry, const std::string& written, const std::string& value, TParseState& state)
{
    TCommandLine& line = state.Line;
    TBatchOptions& batch = line.BatchOptions;
    const auto badValue = [&](TMessage message) {
        line.Error = Say(message, {written, value});
        return false;
    };
    // Only the first batch-only option is kept, for the error when --outdir is missing.
    if (entry.BatchOnly && state.FirstBatchOption.empty())
        state.FirstBatchOption = written;
    uint64_t number = 0;
    switch (entry.Option) {
    case TOption::Help: state.Help = true; break;
    case TOption::Version: state.Version = true; break;
    case TOption::Dump: state.Dump = true; break;
    case TOption::Window: state.Window = true; break;
    case TOption::Verbose: line.Verbose = true; break;
    case TOption::PageLines: line.PageLines = true; break;
    case TOption::Encoding:
        if (value == "utf-8" || value == "UTF-8" || value == "utf8")
            line.Options.Utf8 = true;
        else if (value == "windows-1252" || value == "cp1252")
            line.Options.Utf8 = false;
        else
            return badValue(TMessage::BadValue);
        // Every accepted spelling reaches the children as one of two fixed forms.
        line.ConversionArguments.push_back(line.Options.Utf8 ? "--encoding=utf-8" : "--encoding=windows-1252");
        break;
    case TOption::Page:
        if (value == "classic")
            line.Options.Page = TPageKind::Classic;
        else if (value == "full")
            line.Options.Page = TPageKind::Full;
        else if (value == "fragment")
            line.Options.Page = TPageKind::Fragment;
        else
            return badValue(TMessage::BadValue);
        // Only exact values get here, so the value is passed on as written.
        line.ConversionArguments.push_back("--page=" + value);
        break;
    case TOption::InlineImages:
        line.Options.InlineImages = true;
        line.ConversionArguments.push_back("--inline-images");
        break;
    case TOption::Password:
        line.Options.Password = Utf8ToWide(value);
        // The password is passed on the child's command line in its UTF-8 form.
        line.ConversionArguments.push_back("--password=" + value);
        break;
    case TOption::MaxOutput:
        if (!ParseByteSize(value, number))
            return badValue(TMessage::BadSize);
        line.Options.MaxOutput = number;
        // Passed on as a plain byte count: --max-output=2M reaches a child as
        // --max-output=2097152.
        line.ConversionArguments.push_back("--max-output=" + std::to_string(number));
        break;
    // OutDir, FilesFrom and the other batch settings stay out of ConversionArguments, so a child
    // never runs a batch itself.
    case TOption::OutDir:
        if (value.empty())
            return badValue(TMessage::BadValue);
        batch.OutDir = value;
        break;
    case TOption::FilesFrom:
        if (value.empty())
            return badValue(TMessage::BadValue);
        batch.FilesFrom = value;
        break;
    case TOption::Null: batch.NulSeparated = true; break;
    case TOption::Jobs:
        // From 1 to 1024 children at a time.
        if (!ParseCount(value, 1024, number) || number == 0)
            return badValue(TMessage::BadCount);
        batch.Jobs = unsigned(number);
        break;
    case TOption::Timeout:
        // Up to one week in seconds; 0 is accepted and means no timeout in the batch.
        if (!ParseCount(value, 7 * 24 * 3600, number))
            return badValue(TMessage::BadCount);
        batch.TimeoutSeconds = unsigned(number);
        break;
    case TOption::MaxMemory:
        if (!ParseByteSize(value, number))
            return badValue(TMessage::BadSize);
        batch.MaxMemory = number;
        break;
    case TOption::Report:
        if (value.empty())
            return badValue(TMessage::BadValue);
        batch.Report = value;
        break;
    case TOption::SkipDone: batch.SkipDone = true; break;
    }
    return true;
}

// Reads the options and files; false with the usage error set.
bool ReadArguments(const std::vector<std::string>& arguments, TParseState& state)
{
    TCommandLine& line = state.Line;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--", every argument is a file, even one starting with "-".
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.Files.push_back(argument);
        } else if (StartsWith(argument, "--")) {
            const size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            // The name keeps its leading "--" for error messages, while the table is searched
            // without it.
            const TOptionEntry* entry = FindLong(name.substr(2));
            if (!entry) {
                line.Error = Say(TMessage::UnknownOption, {name});
                return false;
            }
            std::string value;
            if (equals != std::string::npos) {
                if (!entry->TakesValue) {
                    line.Error = Say(TMessage::TakesNoValue, {name});
                    return false;
                }
                value = argument.substr(equals + 1);
            } else if (entry->TakesValue) {
                if (i + 1 == arguments.size()) {
                    line.Error = Say(TMessage::NeedsValue, {name});
                    return false;
                }
                value = arguments[++i];
            }
            if (!Apply(*entry, name, value, state))
                return false;
        } else {
            // One or more short options; one that takes a value takes the rest
            // of the argument, or else the next argument.
            for (size_t k = 1; k < argument.size(); ++k) {
                // Example: -vj4 applies -v, then -j with the value 4; -vj 4 takes the value from
                // the next argument instead.
                const std::string written = std::string("-") + argument[k];
                const TOptionEntry* entry = FindShort(argument[k]);
                if (!entry) {
                    line.Error = Say(TMessage::UnknownOption, {written});
                    return false;
                }
                std::string value;
                if (entry->TakesValue) {
                    if (k + 1 < argument.size())
                        value = argument.substr(k + 1);
                    else if (i + 1 < arguments.size())
                        value = arguments[++i];
                    else {
                        line.Error = Say(TMessage::NeedsValue, {written});
                        return false;
                    }
                    // A value-taking option consumes the rest of the cluster, so the loop ends.
                    k = argument.size();
                }
                if (!Apply(*entry, written, value, state))
                    return false;
            }
        }
    }
    return true;
}

// The action the options and the number of files ask for; Usage with the
// error set when they do not fit together.
TCommandLine::TAction ChooseAction(TParseState& state)
{
    TCommandLine& line = state.Line;
    const auto usage = [&](const std::string& error) {
        line.Error = error;
        return TCommandLine::Usage;
    };
    // Precedence is help, version, window, dump, batch, then a single conversion; an earlier one
    // wins whatever else was given.
    if (state.Help)
        return TCommandLine::Help;
    if (state.Version)
        return TCommandLine::Version;
    if (state.Window)
        return TCommandLine::Window;
    if (state.Dump) {
        if (line.Files.empty())
            return usage(Say(TMessage::MissingSource));
        if (line.Files.size() > 1)
            return usage(Say(TMessage::ExtraArgument, {line.Files[1]}));
        return TCommandLine::Dump;
    }
    // A batch reads sources only from the files and the list, so standard input cannot be one of
    // them.
    if (!line.BatchOptions.OutDir.empty()) {
        if (line.Files.empty() && line.BatchOptions.FilesFrom.empty())
            return usage(Say(TMessage::NoFiles));
        for (const std::string& file : line.Files)
            if (file == "-")
                return usage(Say(TMessage::StdinInBatch));
        return TCommandLine::Batch;
    }
    // Batch-only options without --outdir are rejected instead of being ignored.
    if (!state.FirstBatchOption.empty())
        return usage(Say(TMessage::NeedsOutdir, {state.FirstBatchOption}));
    if (line.Files.empty())
        return usage(Say(TMessage::MissingSource));
    // A single conversion needs exactly a source and a target.
    if (line.Files.size() == 1)
        return usage(Say(TMessage::MissingTarget, {line.Files[0]}));
    if (line.Files.size() > 2)
        return usage(Say(TMessage::ExtraArgument, {line.Files[2]}));
    return TCommandLine::Convert;
}

int Run(const TCommandLine& line)
{
    switch (line.Action) {
    case TCommandLine::Help:
        std::cout << UsageText();
        return 0;
    case TCommandLine::Version:
        std::cout << kVersion << "\n";
        return 0;
    case TCommandLine::Usage:
        // Errors are printed with ". " and the hint to try --help; exit code 2 marks a usage
        // error.
        std::cerr << Prefixed(line.Error.empty() ? Say(TMessage::MissingSource) : line.Error) << ". "
                  << Say(TMessage::TryHelp) << "\n";
        return 2;
    case TCommandLine::Window:
        // Reached only when no window can be shown (see main).
        std::cerr << Prefixed(Say(TMessage::NoWindow)) << "\n";
        return 1;
    case TCommandLine::Dump:
        return DumpOne(line);
    case TCommandLine::Convert:
        return ConvertOne(line);
    case TCommandLine::Batch:
        return RunBatch(line);
    }
    // Reached only for a value outside the enum.
    return 2;
}

} // namespace

bool ParseByteSize(const std::string& text, uint64_t& bytes)
{
    size_t digits = 0;
    uint64_t value = 0;
    // Each step checks for overflow, so a number too large for uint64_t fails instead of wrapping.
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits)
        if (__builtin_mul_overflow(value, uint64_t{10}, &value) ||
            __builtin_add_overflow(value, uint64_t(text[digits] - '0'), &value))
            return false;
    if (digits == 0)
        return false;
    // The unit is upper-cased, so k, kb, KiB and the like are all accepted.
    std::string unit = text.substr(digits);
    for (char& c : unit)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    unsigned shift = 0;
    if (!unit.empty()) {
        const std::string rest = unit.substr(1);
        // A unit is one letter, optionally followed by B or IB. A unit of only B fails below,
        // because B is not one of the letters.
        if (rest != "" && rest != "B" && rest != "IB")
            return false;
        switch (unit[0]) {
        case 'K': shift = 10; break;
        case 'M': shift = 20; break;
        case 'G': shift = 30; break;
        default: return false;
        }
    }
    // Rejects values whose high bits the shift would push out.
    if (shift && value > (std::numeric_limits<uint64_t>::max() >> shift))
        return false;
    // Example: 64MiB gives value 64, unit MIB, rest IB and shift 20, so 67108864 bytes; a bare 10
    // is 10 bytes.
    bytes = value << shift;
    return true;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    TParseState state;
    // When reading fails, ReadArguments has already set Error, and the action becomes Usage.
    state.Line.Action = ReadArguments(arguments, state) ? ChooseAction(state) : TCommandLine::Usage;
    return state.Line;
}

bool WantsWindow(int argc, char** argv)
{
    // A window opens when --window is parsed. Otherwise any option-like argument means the command
    // line, and fewer than two plain arguments (none, or one workbook) mean the window.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (ParseCommandLine(arguments).Action == TCommandLine::Window)
        return true;
    for (const std::string& argument : arguments)
        if (argument.size() > 1 && argument[0] == '-')
            return false;
    return arguments.size() < 2;
}

bool WindowSystemAvailable()
{
    // Any of these variables set and non-empty counts as a window system.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

int RunCommandLine(int argc, char** argv)
{
    const TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    try {
        return Run(line);
    } catch (const std::exception& error) {
        // Earlier standard output is flushed first, so it appears before the error message.
        std::cout.flush();
        std::cerr << Prefixed(ErrorMessageText(error)) << "\n";
        return 1;
    }
}
