/*
 * Runs the single-workbook actions, conversion and listing. WithSource resolves the source,
 * copying standard input to a temporary file for "-". It rejects non-workbooks by their first
 * bytes through SourceProblem, then runs the work. Every failure becomes one prefixed line on
 * standard error and exit status 1. FailureReason maps reader exceptions to text in the chosen
 * language.
 */
#include "app/cli/SingleConversion.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Conversion.h"
#include "app/cli/CommandLine.h"
#include "app/cli/Dump.h"
#include "app/cli/JsonText.h"
#include "app/cli/Messages.h"
#include "platform/FileSystem.h"
#include "reading/XLSProtect.h"

namespace {

// A failure with the path it concerns.
struct TFailure {
    // The name shown before the reason in the error line: the source as given, "-", or the
    // temporary pattern when it cannot be created.
    std::string Path;
    std::string Reason;
};

// Standard input copied into a file of its own for the reader, removed again
// when this goes.
class TStandardInputCopy {
public:
    TStandardInputCopy()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = WithTrailingSlash(tmp && *tmp ? tmp : "/tmp") + "quillon-stdin-XXXXXX";
        // mkstemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable
        // string that becomes the path.
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            throw TFailure{pattern, SystemReason(errno)};
        FPath = pattern;
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = read(0, buffer, sizeof buffer);
            if (got == 0)
                break;
            // A read interrupted by a signal is retried; any other read or write error ends the
            // copy with a failure naming "-".
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 || !WriteAll(fd, buffer, size_t(got))) {
                const int error = errno;
                close(fd);
                throw TFailure{"-", SystemReason(error)};
            }
        }
        close(fd);
    }
    // WithSource holds the copy in an optional inside its try block, so the file is removed on
    // leaving it, after an exception too.
    ~TStandardInputCopy() { unlink(FPath.c_str()); }
    TStandardInputCopy(const TStandardInputCopy&) = delete;
    TStandardInputCopy& operator=(const TStandardInputCopy&) = delete;
    const std::string& Path() const { return FPath; }

private:
    static bool WriteAll(int fd, const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t put = write(fd, data, size);
            if (put < 0 && errno == EINTR)
                continue;
            // A write that puts nothing is treated as a failure, so the loop cannot spin forever.
            if (put <= 0)
                return false;
            data += put;
            size -= size_t(put);
        }
        return true;
    }
    std::string FPath;
};

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Runs `work` on the file the source names (standard input copied for "-")
// and turns every failure into its one line; returns the exit status.
template <typename TWork>
int WithSource(const TCommandLine& line, TWork work)
{
    const std::string& source = line.Files[0];
    try {
        std::optional<TStandardInputCopy> copy;
        if (source == "-")
            copy.emplace();
        // The check and the work get the temporary path, but failures still name the source as the
        // user gave it.
        const std::string path = copy ? copy->Path() : source;
        if (const auto problem = SourceProblem(path))
            throw TFailure{source, *problem};
        work(path);
        return 0;
    } catch (const TFailure& failure) {
        // Standard output is flushed first, so lines already listed come before the message when
        // both streams go to one place.
        std::cout.flush();
        std::cerr << Prefixed(failure.Path + ": " + failure.Reason) << "\n";
    } catch (const EDirectoryError& error) {
        std::cout.flush();
        // An EDirectoryError without an errno is reported as "not a directory".
        const std::string reason = error.Errno() ? SystemReason(error.Errno()) : SystemReason(ENOTDIR);
        std::cerr << Prefixed(error.Path() + ": " + Say(TMessage::CannotCreateDirectory, {reason})) << "\n";
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << Prefixed(source + ": " + FailureReason(error)) << "\n";
    }
    return 1;
}

} // namespace

std::optional<std::string> SourceProblem(const std::string& path)
{
    // O_CLOEXEC keeps the descriptor from passing into any program started while it is open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SystemReason(errno);
    struct stat info;
    unsigned char head[8] = {};
    ssize_t got = 0;
    // A directory can be opened read-only, so it is detected with fstat, never read, and reported
    // as EISDIR.
    const bool isDirectory = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    if (!isDirectory)
        got = read(fd, head, sizeof head);
    const int readError = errno;
    close(fd);
    if (isDirectory)
        return SystemReason(EISDIR);
    if (got < 0)
        return SystemReason(readError);
    if (got == 0)
        return Say(TMessage::EmptyFile);
    // [MS-CFB] signature, or the BOF record that opens a bare BIFF stream.
    static const unsigned char kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The compound signature needs all eight bytes, while the bare BIFF test needs only the first
    // two.
    const bool compound = got == 8 && std::memcmp(head, kCompoundSignature, 8) == 0;
    const bool biff = got >= 2 && head[0] == 0x09 && (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04 || head[1] == 0x08);
    if (!compound && !biff)
        return Say(TMessage::NotWorkbook);
    return std::nullopt;
}

std::string FailureReason(const std::exception& error)
{
    // bad_alloc gets its own text naming --max-memory; refused passwords distinguish a wrong one
    // from none given.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return Say(TMessage::OutOfMemory);
    if (const auto* refused = dynamic_cast<const EPasswordRefused*>(&error))
        return Say(refused->PasswordGiven ? TMessage::WrongPassword : TMessage::NeedPassword);
    return ErrorMessageText(error);
}

int ConvertOne(const TCommandLine& line)
{
    return WithSource(line, [&](const std::string& path) {
        const std::string& source = line.Files[0];
        const std::string& target = line.Files[1];
        std::string directory, base;
        // A target ending in '/' or naming an existing directory receives the output under the
        // source's base name, or "stdin" for standard input. Any other target supplies both the
        // directory and the base name.
        if (!target.empty() && (target.back() == '/' || IsDirectory(target))) {
            directory = TargetDirectoryOf(WithTrailingSlash(target), WorkingDirectory());
            base = source == "-" ? "stdin" : BaseNameOf(source);
        } else {
            directory = TargetDirectoryOf(target, WorkingDirectory());
            base = BaseNameOf(target);
        }
        TConversionOptions options = line.Options;
        int pages = 0;
        // Counts pages. For a batch child it writes one line per page with the byte count, the
        // sheet name and the page name, separated by tabs and JSON-quoted, for the parent to read.
        options.OnPageWritten = [&](const std::string& sheet, const std::string& page, uint64_t bytes) {
            ++pages;
            if (line.PageLines)
                std::cout << bytes << '\t' << JsonString(sheet) << '\t' << JsonString(page) << '\n';
            else if (line.Verbose)
                std::cout << Say(TMessage::PageWritten, {page, sheet}) << '\n';
        };
        ConvertWorkbook(path, directory, base, options);
        // Not a failure: the workbook was read, it only has nothing to show.
        if (pages == 0)
            std::cerr << Prefixed(Say(TMessage::NoPageWritten, {source})) << '\n';
    });
}

// Goes through the same source checks and error lines as ConvertOne; the listing is written to
// standard output.
int DumpOne(const TCommandLine& line)
{
    return WithSource(line, [&](const std::string& path) { DumpWorkbookFile(path, line.Options.Password, std::cout, line.Options.Page); });
}
