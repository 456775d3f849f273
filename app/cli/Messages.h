// The command line's own texts in German (the default) and English (under an
// English locale), from one table, and the system's reasons for failed file
// operations in the same language.
#pragma once

#include <initializer_list>
#include <string>

enum class TMessage {
    TryHelp,
    UnknownOption,
    NeedsValue,
    TakesNoValue,
    BadValue,
    BadSize,
    BadCount,
    ExtraArgument,
    MissingSource,
    MissingTarget,
    NeedsOutdir,
    StdinInBatch,
    NoFiles,
    NotWorkbook,
    EmptyFile,
    NeedPassword,
    WrongPassword,
    CannotCreateDirectory,
    OutOfMemory,
    UnknownError,
    NoWindow,
    CannotStartWindow,
    PageWritten,
    NoPageWritten,
    TimedOut,
    Crashed,
    ListUnreadable,
    ReportUnwritable,
    Summary,
    SummaryFailed,
    Progress,
    Count // the number of texts
};

// True when the messages are English: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty starts with "en". German otherwise.
bool EnglishMessages();

// The text of `message` in the chosen language, with %1, %2, ... replaced by
// the arguments in order.
std::string Say(TMessage message, std::initializer_list<std::string> arguments = {});

// The system's reason for `errorNumber` in the chosen language ("No such file
// or directory" / "Datei oder Verzeichnis nicht gefunden").
std::string SystemReason(int errorNumber);

// "quillon: " + text, the prefix of every message on standard error.
std::string Prefixed(const std::string& text);
