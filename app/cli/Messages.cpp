/*
 * Chooses the language of the command line's texts once from the environment and fills numbered
 * placeholders in table patterns. Say looks up a pattern by the enum's value. SystemReason
 * translates a few errno values into German and leaves all others to the C library.
 */
#include "app/cli/Messages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

struct TText {
    const char* English;
    const char* German;
};

// Indexed by TMessage.
constexpr TText kTexts[] = {
    {"Try 'quillon --help'.", "Siehe 'quillon --help'."},
    {"unknown option '%1'", "unbekannte Option '%1'"},
    {"option '%1' needs a value", "Option '%1' braucht einen Wert"},
    {"option '%1' takes no value", "Option '%1' nimmt keinen Wert"},
    {"invalid value '%2' for %1", "ung\xC3\xBCltiger Wert '%2' f\xC3\xBCr %1"},
    {"invalid size '%2' for %1 (digits, then K, M or G)",
     "ung\xC3\xBCltige Gr\xC3\xB6\xC3\x9F" "e '%2' f\xC3\xBCr %1 (Ziffern, dann K, M oder G)"},
    {"invalid number '%2' for %1", "ung\xC3\xBCltige Zahl '%2' f\xC3\xBCr %1"},
    {"extra argument '%1'", "\xC3\xBC" "berz\xC3\xA4hliges Argument '%1'"},
    {"missing source workbook", "Quell-Arbeitsmappe fehlt"},
    {"missing target after '%1'", "Ziel fehlt nach '%1'"},
    {"option '%1' needs --outdir", "Option '%1' braucht --outdir"},
    {"'-' (standard input) is for one workbook, not for --outdir",
     "'-' (Standardeingabe) gilt f\xC3\xBCr eine Arbeitsmappe, nicht f\xC3\xBCr --outdir"},
    {"no workbooks given", "keine Arbeitsmappen angegeben"},
    {"not an Excel workbook", "keine Excel-Arbeitsmappe"},
    {"empty file, not an Excel workbook", "leere Datei, keine Excel-Arbeitsmappe"},
    {"the workbook is encrypted; pass its password with --password",
     "die Arbeitsmappe ist verschl\xC3\xBCsselt; Kennwort mit --password angeben"},
    {"wrong password", "falsches Kennwort"},
    {"cannot create directory: %1", "Konnte das Verzeichnis nicht erstellen: %1"},
    {"not enough memory (--max-memory)", "nicht genug Speicher (--max-memory)"},
    {"unknown error", "unbekannter Fehler"},
    {"no window possible: no display (DISPLAY, WAYLAND_DISPLAY) or built without one",
     "Kein Fenster m\xC3\xB6glich: keine Anzeige (DISPLAY, WAYLAND_DISPLAY) oder ohne Fenster gebaut"},
    {"%1: cannot start the window: %2", "%1: Kann das Fenster nicht starten: %2"},
    {"%1: sheet \"%2\"", "%1: Blatt \"%2\""},
    {"no sheet of %1 holds cells; no page written",
     "Kein Blatt von %1 enth\xC3\xA4lt Zellen; keine Seite geschrieben"},
    {"stopped after %1 s (--timeout)", "nach %1 s abgebrochen (--timeout)"},
    {"crashed (signal %1)", "abgest\xC3\xBCrzt (Signal %1)"},
    {"cannot read the list: %1", "Konnte die Liste nicht lesen: %1"},
    {"cannot write the report: %1", "Konnte den Bericht nicht schreiben: %1"},
    {"%1 converted, %2 failed, %3 skipped", "%1 umgewandelt, %2 fehlgeschlagen, %3 \xC3\xBC" "bersprungen"},
    {"failed: %1: %2", "fehlgeschlagen: %1: %2"},
    {"[%1/%2] %3 failed: %4", "[%1/%2] %3 fehlgeschlagen: %4"},
};
// This catches a missing or extra entry but not two swapped ones; a new message must go into the
// enum and this table at the same position.
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == size_t(TMessage::Count), "one text per message");

struct TReason {
    int Errno;
    const char* German; // glibc's German wording
};

// Errno values not listed here fall back to the C library's English text even when the messages
// are German.
constexpr TReason kGermanReasons[] = {
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Die Operation ist nicht erlaubt"},
    {EISDIR, "Ist ein Verzeichnis"},
    {ENOTDIR, "Ist kein Verzeichnis"},
    {ELOOP, "Zu viele Ebenen aus symbolischen Links"},
    {ENAMETOOLONG, "Dateiname zu lang"},
    {EROFS, "Dateisystem nur lesbar"},
    {ENOSPC, "Auf dem Ger\xC3\xA4t ist kein Speicherplatz mehr verf\xC3\xBCgbar"},
    {EEXIST, "Die Datei existiert bereits"},
    {EMFILE, "Zu viele offene Dateien"},
    {EIO, "Eingabe-/Ausgabefehler"},
};

// Empty variables count as unset, so LC_ALL set to an empty value with LANG=en_US still gives
// English.
const char* FirstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

} // namespace

bool EnglishMessages()
{
    // Computed on the first call and kept for the whole process, so later changes to the
    // environment have no effect; with nothing set the empty text does not start with "en", which
    // gives German.
    static const bool english = std::strncmp(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}), "en", 2) == 0;
    return english;
}

std::string Say(TMessage message, std::initializer_list<std::string> arguments)
{
    const TText& text = kTexts[size_t(message)];
    const std::string pattern = EnglishMessages() ? text.English : text.German;
    std::string result;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The character after each one is turned into a zero-based argument index. Anything but a
        // digit from 1 up to the argument count gives an index out of range, and the % is then
        // copied literally. For example, "%2" with two arguments gives index 1, while "%3" with
        // two arguments stays as written. A % at the very end is also kept.
        const size_t index = i + 1 < pattern.size() ? size_t(pattern[i + 1] - '1') : arguments.size();
        if (pattern[i] == '%' && index < arguments.size()) {
            // The argument is inserted as it is, so a % inside it is never expanded again; ++i
            // skips the digit.
            result += arguments.begin()[index];
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

std::string SystemReason(int errorNumber)
{
    // German mode returns the table's text for a listed errno; every other case goes to strerror.
    if (!EnglishMessages())
        for (const TReason& reason : kGermanReasons)
            if (reason.Errno == errorNumber)
                return reason.German;
    // The program never sets a locale, so the C library's texts are English.
    return std::strerror(errorNumber);
}

std::string Prefixed(const std::string& text)
{
    return "quillon: " + text;
}
