/*
 * Runs one batch for the window, one file at a time. Start emits 0 percent and calls NextFile,
 * which resets the per-file password state and calls StartFile. StartFile runs ConvertWorkbook on
 * a new QThread, and the thread's finished signal brings control back to FileEnded on this
 * object's thread. FileEnded adds up the results and may retry the same file with a prompted
 * password, then calls NextFile, until the list runs out or a cancel leads to Finish. The worker
 * fills FOutcome while it runs, and the owning thread reads FOutcome only once the thread has
 * finished.
 */
#include "app/window/BatchConversion.h"

#include <QFile>
#include <QThread>
#include <exception>

#include "app/Conversion.h"
#include "app/window/ErrorBox.h"

namespace {

// The reader's refusals of a password: one that does not verify, one that is too long.
bool IsPasswordRefusal(const std::exception& error)
{
    // The test compares the reader's exact message texts. If that wording changes, a refusal
    // becomes an ordinary error and no password is asked for.
    const std::string message = error.what();
    return message == "Error: file is protected, and password is invalid!" ||
           message == "File protection password must have 0-15 characters.";
}

// A function-local static, so the hook exists on first use and is shared by every batch. Tests set
// it before Start, and the worker thread reads it without a lock.
std::function<void(size_t)>& FileHook()
{
    static std::function<void(size_t)> hook;
    return hook;
}

QString FromPath(const std::string& path)
{
    // Turns a path in the local 8-bit file-name encoding into a QString for the status lines.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

void SetBatchFileHook(std::function<void(size_t index)> hook)
{
    FileHook() = std::move(hook);
}

TBatchConversion::TBatchConversion(std::vector<std::string> paths, std::string targetDir,
                                   TPasswordPrompt askPassword, QObject* parent)
    : QObject(parent), FPaths(std::move(paths)), FTargetDir(std::move(targetDir)),
      FAskPassword(std::move(askPassword))
{
}

TBatchConversion::~TBatchConversion()
{
    // The worker's lambda captures this, so the destructor must not return while the thread may
    // still touch the object.
    if (FWorker)
        FWorker->wait();
}

void TBatchConversion::Start()
{
    FRunning = true;
    emit Progress(0);
    NextFile();
}

void TBatchConversion::Cancel()
{
    // Cancelling takes effect only once per running batch and never interrupts the worker.
    // NextFile and FileEnded check FCancelled between files.
    if (!FRunning || FCancelled)
        return;
    FCancelled = true;
    emit StatusLine(QStringLiteral("Abbruch: die Konvertierung endet nach der aktuellen Datei."));
}

void TBatchConversion::NextFile()
{
    if (FIndex >= FPaths.size() || FCancelled) {
        Finish();
        return;
    }
    // The password and the prompt count are reset for each file, so one file's password is never
    // tried on the next file.
    FPassword.clear();
    FPasswordsAsked = 0;
    StartFile();
}

void TBatchConversion::StartFile()
{
    // Index and path are copied here so the worker never reads FIndex, which only the owning
    // thread changes.
    const size_t index = FIndex;
    const std::string path = FPaths[index];
    const size_t total = FPaths.size();
    emit StatusLine(QStringLiteral("Öffne: ") + FromPath(path));

    TConversionOptions options;
    options.Password = FPassword;
    options.Page = Page;
    // The reader reports after every record: pass on only what moves the gauge.
    auto lastPercent = std::make_shared<int>(-1);
    options.OnProgress = [this, index, total, lastPercent](double fraction) {
        // With total 4, index 1 and fraction 0.5, the percent is int(1.5 * 100 / 4) = 37; the int
        // conversion truncates.
        const int percent = int((index + fraction) * 100 / total);
        if (percent != *lastPercent) {
            *lastPercent = percent;
            emit Progress(percent);
        }
    };
    // Only pages that were written are announced and counted; a sheet
    // without cells writes none.
    auto sheetNumber = std::make_shared<int>(0);
    // ConvertWorkbook calls noteSheet with the sheet's number, and the next OnPageWritten names
    // that number in its status line.
    const auto noteSheet = [sheetNumber](int number, const std::string&) { *sheetNumber = number; };
    options.OnPageWritten = [this, sheetNumber](const std::string&, const std::string& page, uint64_t) {
        ++FOutcome.Saved;
        emit StatusLine(QStringLiteral("Speichere Blatt %1 unter: ").arg(*sheetNumber) + FromPath(page));
    };

    // The lambda takes its own copy of options. The shared_ptr counters inside the callbacks stay
    // shared with every copy.
    FWorker.reset(QThread::create([this, index, path, options, noteSheet] {
        // Reset at the start of each attempt, so a retry does not carry over the previous
        // attempt's error or page count.
        FOutcome = {};
        try {
            if (FileHook())
                FileHook()(index);
            // The pages are named after the source workbook.
            ConvertWorkbook(path, FTargetDir, BaseNameOf(path), options, noteSheet);
        } catch (const std::exception& error) {
            // The error text is kept as the user will see it. IsPasswordRefusal decides separately
            // whether this attempt may be retried with a password.
            FOutcome.Error = MessageText(ErrorMessageText(error));
            FOutcome.PasswordRefused = IsPasswordRefusal(error);
        } catch (...) {
            FOutcome.Error = QStringLiteral("Unbekannter Fehler.");
        }
    }));
    // The QThread object belongs to this thread while finished is emitted from the new one, so
    // FileEnded runs later through this object's event loop.
    connect(FWorker.get(), &QThread::finished, this, &TBatchConversion::FileEnded);
    FWorker->start();
}

void TBatchConversion::FileEnded()
{
    // Waiting makes sure the thread's function has fully returned before reset destroys the
    // QThread.
    FWorker->wait();
    FWorker.reset();
    const QString path = FromPath(FPaths[FIndex]);
    FSaved += FOutcome.Saved;

    // The first refusal, made with the default password, stays silent because the prompt follows
    // at once. Refusals of a password the user typed are shown.
    if (!FOutcome.Error.isEmpty()) {
        // A password the user gave was wrong: say so before asking again.
        if (!FOutcome.PasswordRefused || FPasswordsAsked > 0)
            emit StatusLine(QStringLiteral("Fehler bei ") + path + QStringLiteral(": ") + FOutcome.Error);
        // At most two prompts are shown per file. After the second refused password the file
        // counts as failed.
        if (FOutcome.PasswordRefused && FPasswordsAsked < 2 && !FCancelled) {
            ++FPasswordsAsked;
            // With no prompt set, or a dialog that returns nothing, the file is skipped.
            const std::optional<QString> password = FAskPassword ? FAskPassword(path) : std::nullopt;
            if (password && !password->isEmpty() && !FCancelled) {
                FPassword = password->toStdU16String();
                // StartFile is called directly, not NextFile, so the new password and the prompt
                // count are kept for this file.
                StartFile();
                return;
            }
            emit StatusLine(QStringLiteral("Übersprungen (kein Kennwort): ") + path);
        }
        // A skipped file is counted as failed too, matching FailedCount's description.
        ++FFailed;
    }
    // The gauge moves to the share of files done: file 2 of 4 gives int(2 * 100 / 4) = 50.
    emit Progress(int((FIndex + 1) * 100 / FPaths.size()));
    ++FIndex;
    NextFile();
}

void TBatchConversion::Finish()
{
    if (FCancelled) {
        // FIndex points just past the last file handled, so left counts every file not yet
        // started. For example, cancelling during file 1 of 5 gives 5 - 2 = 3.
        const int left = int(FPaths.size() - FIndex);
        emit StatusLine(QStringLiteral("Konvertierung abgebrochen, %1 Dateien nicht konvertiert.").arg(left));
    }
    emit StatusLine(QString::number(FSaved) + QStringLiteral(" HTML Dateien gespeichert..."));
    // A cancelled batch leaves the gauge where it stopped, rather than showing 100.
    if (!FCancelled)
        emit Progress(100);
    FRunning = false;
    emit Finished();
}
