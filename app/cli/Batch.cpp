/*
 * Runs a batch of workbook conversions by starting this same executable once per source, handing
 * it the conversion options from the command line, with at most FJobs children at a time.
 * TBatch::Run drives a loop. StartOrSkip either records a skip or forks a child whose stdout and
 * stderr go into pipes. WaitForChildren polls those pipes, kills children past the timeout and
 * reaps those that ended. Ended turns a child's exit status and captured text into an outcome, and
 * Finish writes it as one JSON line to the report and redraws the progress line. Failures are
 * collected and printed in source order in the closing summary.
 */
#include "app/cli/Batch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <poll.h>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Conversion.h"
#include "app/cli/CommandLine.h"
#include "app/cli/JsonText.h"
#include "app/cli/Messages.h"
#include "platform/FileSystem.h"

#if defined(__has_feature)
// True under a Clang build with AddressSanitizer or ThreadSanitizer; GCC's own
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__ are tested separately in LimitMemory.
#define QUILLON_CLANG_SANITIZER (__has_feature(address_sanitizer) || __has_feature(thread_sanitizer))
#else
// Compilers without __has_feature count as building without a Clang sanitizer.
#define QUILLON_CLANG_SANITIZER 0
#endif

namespace {

using TClock = std::chrono::steady_clock;

// 4 MiB of a child's stdout, kept from the start; a line cut at this bound has no newline, so
// PagesJson drops it.
constexpr size_t kMostOutput = size_t{4} << 20; // of a child's page list
// 16 KiB of stderr, kept from the end, because ChildReason only needs the last line.
constexpr size_t kMostErrors = size_t{16} << 10; // the end of a child's messages kept

// What Finish writes as one report line: an empty Reason becomes null, and PagesJson is JSON array
// text inserted as it is.
struct TOutcome {
    std::string Status; // "converted", "failed" or "skipped"
    std::string Reason;
    double Seconds = 0;
    std::string PagesJson = "[]";
};

// A running child: the index of its source, its process, and the read ends of its stdout and
// stderr pipes (-1 once Drain has closed them) with what was read from each. FolderExisted tells
// Ended whether the output folder was there before this child ran.
struct TChild {
    size_t Index = 0;
    pid_t Pid = -1;
    int Out = -1, Err = -1;
    std::string OutText, ErrText;
    TClock::time_point Start;
    bool TimedOut = false;
    bool FolderExisted = false;
};

// Drops only trailing CR and LF, so that the last line of the messages ends the text.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The list of --files-from: one path a line (a CR before the LF is dropped),
// or NUL-separated; empty entries are skipped.
bool ReadFileList(const std::string& list, bool nulSeparated, std::vector<std::string>& files)
{
    std::ifstream file;
    if (list != "-") {
        file.open(list, std::ios::binary);
        if (!file)
            return false;
    }
    // With "-" the list comes from standard input, and the ifstream stays unopened.
    std::istream& in = list == "-" ? std::cin : file;
    std::string entry;
    while (std::getline(in, entry, nulSeparated ? '\0' : '\n')) {
        if (!nulSeparated && !entry.empty() && entry.back() == '\r')
            entry.pop_back();
        if (!entry.empty())
            files.push_back(entry);
    }
    // A last entry without a trailing separator is still read. Only bad() counts as failure, not
    // the eof and fail states that end the loop.
    return !in.bad();
}

// Folds in each byte by xor, then multiply, in 32-bit unsigned arithmetic, which wraps around as
// defined. The result depends only on the text, so a path gets the same folder suffix in every
// run.
uint32_t Fnv1a(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

// Path of the running executable, used to start children. readlink does not terminate its text,
// hence the explicit length and the one byte left spare. Falls back to the name quillon when the
// link cannot be read.
std::string ProgramPath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, size_t(length)) : "quillon";
}

// True when the folder holds a regular file ending in .htm. A missing or unreadable folder sets
// error and gives false, so --skip-done still starts that source.
bool HasPage(const std::string& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".htm" && it->is_regular_file(error))
            return true;
    return false;
}

// The sources an earlier report shows converted, as JSON strings.
std::set<std::string> ConvertedInReport(const std::string& report)
{
    std::set<std::string> done;
    std::ifstream in(report, std::ios::binary);
    std::string line;
    const std::string head = "{\"source\":";
    // Example: for the line {"source":"a.xls","status":"converted",...} the head matches,
    // JsonStringToken reads the source token and moves position past it, and the status text must
    // follow at once. The set keeps the token in the JSON form Finish wrote, which StartOrSkip
    // compares with JsonString of each source.
    while (std::getline(in, line)) {
        size_t position = head.size();
        if (line.compare(0, head.size(), head) != 0)
            continue;
        const std::string source = JsonStringToken(line, position);
        const std::string converted = ",\"status\":\"converted\"";
        if (!source.empty() && line.compare(position, converted.size(), converted) == 0)
            done.insert(source);
    }
    return done;
}

// The pages a child listed: "bytes TAB sheet TAB path" a line, the names as JSON strings.
std::string PagesJson(const std::string& lines)
{
    std::string json = "[";
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            break; // cut short
        const std::string line = lines.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find('\t');
        size_t position = tab + 1;
        // The byte count must be digits alone up to the first tab, since it goes into the JSON
        // unquoted.
        if (tab == std::string::npos || line.find_first_not_of("0123456789") != tab)
            continue;
        const std::string sheet = JsonStringToken(line, position);
        if (sheet.empty() || position >= line.size() || line[position] != '\t')
            continue;
        ++position;
        const std::string path = JsonStringToken(line, position);
        if (path.empty())
            continue;
        if (json.size() > 1)
            json += ',';
        json += "{\"sheet\":" + sheet + ",\"path\":" + path + ",\"bytes\":" + line.substr(0, tab) + "}";
    }
    return json + "]";
}

// The reason a child gave: its last message, less "quillon: SOURCE: ".
std::string ChildReason(const std::string& messages, const std::string& source)
{
    // Only the last non-empty line is the reason, since the child's final message is the one that
    // made it fail.
    std::string last = Trimmed(messages);
    const size_t newline = last.rfind('\n');
    if (newline != std::string::npos)
        last = last.substr(newline + 1);
    // The prefix naming the source is tried first; the bare prefix catches messages that are not
    // about this source.
    for (const std::string& prefix : {Prefixed(source + ": "), Prefixed("")})
        if (last.compare(0, prefix.size(), prefix) == 0)
            return last.substr(prefix.size());
    // A child that printed nothing, such as one ending with 127 after a failed execv, gets the
    // generic unknown-error text.
    return last.empty() ? Say(TMessage::UnknownError) : last;
}

class TBatch {
public:
    // FFolders is built from FSources in this initializer list, which only works because FSources
    // is declared before it. FOutDir gets a trailing slash so that Folder can append names
    // directly.
    TBatch(const TCommandLine& line, std::vector<std::string> sources)
        : FLine(line), FOptions(line.BatchOptions), FSources(std::move(sources)),
          FFolders(BatchFolderNames(FSources, WorkingDirectory())), FProgram(ProgramPath()),
          FOutDir(WithTrailingSlash(FOptions.OutDir)), FShowProgress(isatty(2))
    {
        // Without --jobs, one child per online processor; sysconf's -1 on failure is raised to 1.
        FJobs = FOptions.Jobs ? FOptions.Jobs : unsigned(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    }

    int Run()
    {
        // The folder of the batch is made at once: it holds the report, too.
        if (!ForceDirectories(FOutDir)) {
            std::cerr << Prefixed(FOutDir + ": " + Say(TMessage::CannotCreateDirectory, {SystemReason(errno)})) << "\n";
            return 1;
        }
        if (!OpenReport())
            return 1;
        size_t next = 0;
        // Fills free slots up to FJobs, then waits up to about a tenth of a second before looking
        // again. The loop ends only when every source has been started or skipped and no child is
        // left.
        while (next < FSources.size() || !FRunning.empty()) {
            while (FRunning.size() < FJobs && next < FSources.size())
                StartOrSkip(next++);
            WaitForChildren();
        }
        if (FShowProgress)
            std::cerr << "\r\033[K";
        // Failures are recorded in the order children end; sorting the pairs by index restores
        // source order.
        std::sort(FFailures.begin(), FFailures.end()); // in the order given
        for (const auto& [index, reason] : FFailures)
            std::cerr << Say(TMessage::SummaryFailed, {FSources[index], reason}) << "\n";
        std::cerr << Say(TMessage::Summary, {std::to_string(FConverted), std::to_string(FFailures.size()),
                                             std::to_string(FSkipped)})
                  << "\n";
        // Standard output is not closed when it serves as the report.
        if (FReport && FReport != stdout)
            std::fclose(FReport);
        return FFailures.empty() ? 0 : 1;
    }

private:
    bool OpenReport()
    {
        // The earlier report is read before it is opened for appending. With "-" it is standard
        // output and cannot be read back.
        if (FOptions.SkipDone && !FOptions.Report.empty() && FOptions.Report != "-")
            FDone = ConvertedInReport(FOptions.Report);
        if (FOptions.Report.empty())
            return true;
        // Appended to, so that an earlier run's lines stay for --skip-done.
        FReport = FOptions.Report == "-" ? stdout : std::fopen(FOptions.Report.c_str(), "a");
        if (!FReport) {
            std::cerr << Prefixed(FOptions.Report + ": " + Say(TMessage::ReportUnwritable, {SystemReason(errno)}))
                      << "\n";
            return false;
        }
        return true;
    }

    std::string Folder(size_t index) const { return FOutDir + FFolders[index] + "/"; }

    void StartOrSkip(size_t index)
    {
        // A source is skipped when an earlier report marked it converted, or when its folder
        // already holds a page, such as one left by a run without a report.
        if (FOptions.SkipDone && (FDone.count(JsonString(FSources[index])) || HasPage(Folder(index)))) {
            ++FSkipped;
            Finish(index, {"skipped", "", 0, "[]"});
            return;
        }
        Start(index);
    }

    void Start(size_t index)
    {
        // The child gets the options as Apply normalized them, then --page-lines so it lists its
        // pages on stdout, then -- so that a source starting with "-" is still taken as a file.
        std::vector<std::string> arguments{FProgram};
        arguments.insert(arguments.end(), FLine.ConversionArguments.begin(), FLine.ConversionArguments.end());
        arguments.insert(arguments.end(), {"--page-lines", "--", FSources[index], Folder(index)});
        std::vector<char*> argv;
        // These pointers point into arguments, which stays alive until execv runs in the child.
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        TChild child;
        child.Index = index;
        // Checked before the child runs, so that after a crash Ended deletes the folder only when
        // this run created it.
        child.FolderExisted = FileExists(Folder(index));
        child.Start = TClock::now();
        int out[2], err[2];
        // O_CLOEXEC keeps later children from inheriting these pipes, since an inherited write end
        // would keep a pipe open after its own child ended. dup2 clears the flag on the copies at
        // descriptors 1 and 2.
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            Failed(index, SystemReason(errno), 0);
            return;
        }
        std::cout.flush();
        child.Pid = fork();
        if (child.Pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            LimitMemory();
            execv(FProgram.c_str(), argv.data());
            // _exit skips the atexit handlers and the stdio buffers that fork copied from the
            // parent. Status 127 reaches Ended as an ordinary non-zero exit.
            _exit(127);
        }
        // The parent must drop the write ends, or its read ends would never reach end of file.
        close(out[1]);
        close(err[1]);
        if (child.Pid < 0) {
            close(out[0]);
            close(err[0]);
            Failed(index, SystemReason(errno), 0);
            return;
        }
        child.Out = out[0];
        child.Err = err[0];
        FRunning.push_back(std::move(child));
        ShowProgress(FSources[index]);
    }

    // In the child, before exec. The address-space bound would stop a
    // sanitizer build's shadow memory, so those run without it.
    void LimitMemory() const
    {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !QUILLON_CLANG_SANITIZER
        // Sets the soft and hard bound alike, in bytes of address space. A MaxMemory of 0 sets no
        // bound.
        if (FOptions.MaxMemory) {
            const rlimit limit{rlim_t(FOptions.MaxMemory), rlim_t(FOptions.MaxMemory)};
            setrlimit(RLIMIT_AS, &limit);
        }
#endif
    }

    // Reads what the children print, for at most a tenth of a second, and
    // finishes those that ended; stops those past the timeout.
    void WaitForChildren()
    {
        std::vector<pollfd> fds;
        for (const TChild& child : FRunning)
            for (int fd : {child.Out, child.Err})
                if (fd >= 0)
                    fds.push_back({fd, POLLIN, 0});
        // When every pipe is already closed but the child is not yet reaped, there is nothing to
        // poll, so it sleeps 20 ms instead of spinning.
        if (!fds.empty())
            poll(fds.data(), fds.size(), 100);
        else
            usleep(20000);
        for (TChild& child : FRunning) {
            Drain(child.Out, child.OutText, false);
            Drain(child.Err, child.ErrText, true);
            // A TimeoutSeconds of 0 disables the timeout. TimedOut keeps SIGKILL from being sent
            // again before the child is reaped.
            if (FOptions.TimeoutSeconds && !child.TimedOut &&
                TClock::now() - child.Start >= std::chrono::seconds(FOptions.TimeoutSeconds)) {
                kill(child.Pid, SIGKILL);
                child.TimedOut = true;
            }
        }
        for (auto it = FRunning.begin(); it != FRunning.end();) {
            int status = 0;
            // WNOHANG returns at once for children still running. erase hands back the next
            // element, so no child is passed over.
            if (waitpid(it->Pid, &status, WNOHANG) == it->Pid) {
                Ended(*it, status);
                it = FRunning.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Reads what is there without waiting; closes `fd` at its end.
    static void Drain(int& fd, std::string& text, bool keepEnd)
    {
        if (fd < 0)
            return;
        char buffer[1 << 14];
        for (;;) {
            pollfd ready{fd, POLLIN, 0};
            // A zero timeout means each read follows a readiness report, so Drain never blocks.
            if (poll(&ready, 1, 0) <= 0)
                return;
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            // A read of 0 is end of file; any failure other than EINTR is treated the same way and
            // closes the pipe.
            if (got <= 0) {
                close(fd);
                fd = -1;
                return;
            }
            text.append(buffer, size_t(got));
            const size_t most = keepEnd ? kMostErrors : kMostOutput;
            // Example for stderr: at 16400 bytes, the last 16384 are kept. For stdout, the first 4
            // MiB stay and the rest is dropped.
            if (text.size() > most)
                text = keepEnd ? text.substr(text.size() - most) : text.substr(0, most);
        }
    }

    void Ended(TChild& child, int status)
    {
        // The pipes hold the rest of what it printed.
        for (int* fd : {&child.Out, &child.Err}) {
            // Drain returns as soon as nothing is ready, so repeating it until each pipe is closed
            // collects everything the child wrote just before it exited.
            while (*fd >= 0)
                Drain(*fd, fd == &child.Out ? child.OutText : child.ErrText, fd == &child.Err);
        }
        const double seconds = std::chrono::duration<double>(TClock::now() - child.Start).count();
        const std::string& source = FSources[child.Index];
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            ++FConverted;
            Finish(child.Index, {"converted", "", seconds, PagesJson(child.OutText)});
            return;
        }
        std::string reason;
        // A normal non-zero exit takes the child's own message. A signal comes either from the
        // timeout's SIGKILL or from a crash.
        if (WIFEXITED(status)) {
            reason = ChildReason(child.ErrText, source);
        } else {
            reason = child.TimedOut ? Say(TMessage::TimedOut, {std::to_string(FOptions.TimeoutSeconds)})
                                    : Say(TMessage::Crashed, {std::to_string(WTERMSIG(status))});
            // A page cut off in the middle is of no use: the folder goes, if this run made it.
            if (!child.FolderExisted) {
                std::error_code ignored;
                std::filesystem::remove_all(Folder(child.Index), ignored);
            }
        }
        // After a normal failing exit, pages the child already listed stay in the report. After a
        // signal the folder may be gone, so no pages are listed.
        Failed(child.Index, reason, seconds, WIFEXITED(status) ? PagesJson(child.OutText) : "[]");
    }

    void Failed(size_t index, const std::string& reason, double seconds, const std::string& pages = "[]")
    {
        FFailures.emplace_back(index, reason);
        if (FShowProgress)
            std::cerr << "\r\033[K";
        std::cerr << Prefixed(FSources[index] + ": " + reason) << "\n";
        Finish(index, {"failed", reason, seconds, pages});
    }

    // Used for every outcome, skipped, converted or failed. Each one counts toward the progress
    // total.
    void Finish(size_t index, const TOutcome& outcome)
    {
        ++FFinished;
        if (FReport) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", outcome.Seconds);
            const std::string reason = outcome.Reason.empty() ? "null" : JsonString(outcome.Reason);
            std::fprintf(FReport, "{\"source\":%s,\"status\":\"%s\",\"reason\":%s,\"seconds\":%s,\"pages\":%s}\n",
                         JsonString(FSources[index]).c_str(), outcome.Status.c_str(), reason.c_str(), seconds,
                         outcome.PagesJson.c_str());
            // Flushed after each line, so the report is complete up to the last finished source
            // even if the batch itself is stopped.
            std::fflush(FReport);
        }
        // The progress line names the most recently started child that is still running, or
        // nothing when none is.
        ShowProgress(FRunning.empty() ? std::string() : FSources[FRunning.back().Index]);
    }

    void ShowProgress(const std::string& current)
    {
        if (!FShowProgress)
            return;
        std::cerr << "\r\033[K"
                  << Say(TMessage::Progress, {std::to_string(FFinished), std::to_string(FSources.size()),
                                              std::to_string(FFailures.size()), current})
                  << std::flush;
    }

    // References: the TCommandLine must outlive the batch, as it does in RunBatch.
    const TCommandLine& FLine;
    const TBatchOptions& FOptions;
    std::vector<std::string> FSources;
    std::vector<std::string> FFolders;
    std::string FProgram;
    std::string FOutDir;
    bool FShowProgress;
    unsigned FJobs = 1;
    std::vector<TChild> FRunning;
    std::set<std::string> FDone;
    FILE* FReport = nullptr;
    size_t FConverted = 0, FSkipped = 0, FFinished = 0;
    // Pairs of source index and reason, in the order the sources finished.
    std::vector<std::pair<size_t, std::string>> FFailures;
};

} // namespace

std::vector<std::string> BatchFolderNames(const std::vector<std::string>& sources,
                                          const std::string& workingDirectory)
{
    // Counts each base name, so that only names shared by two or more sources get a suffix.
    std::map<std::string, int> uses;
    for (const std::string& source : sources)
        ++uses[BaseNameOf(source)];
    std::vector<std::string> names;
    for (const std::string& source : sources) {
        std::string name = BaseNameOf(source);
        if (uses[name] > 1) {
            // Example: a/x.xls and b/x.xls both have the base name x, so each becomes x- followed
            // by eight hex digits of its own normalized absolute path, while a lone y.xls stays y.
            const std::string absolute = !source.empty() && source[0] == '/' ? source : workingDirectory + source;
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "-%08x", Fnv1a(std::filesystem::path(absolute).lexically_normal().string()));
            name += suffix;
        }
        // A name that is empty, "." or ".." would address outdir itself or its parent, so it
        // becomes "_".
        names.push_back(name.empty() || name == "." || name == ".." ? "_" : name);
    }
    return names;
}

int RunBatch(const TCommandLine& line)
{
    // Files named on the command line come first; the --files-from list is appended after them.
    std::vector<std::string> sources = line.Files;
    const TBatchOptions& options = line.BatchOptions;
    if (!options.FilesFrom.empty() && !ReadFileList(options.FilesFrom, options.NulSeparated, sources)) {
        std::cerr << Prefixed(options.FilesFrom + ": " + Say(TMessage::ListUnreadable, {SystemReason(errno)}))
                  << "\n";
        return 2;
    }
    return TBatch(line, std::move(sources)).Run();
}
