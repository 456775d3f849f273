// The command line as a script sees it: usage errors, messages that name the
// file and the reason in German or English, directory targets, standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "fixtures/CliWorkbooks.h"
#include "fixtures/RunProgram.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"
#include "fixtures/BiffWriter.h"

namespace fs = std::filesystem;

namespace {

// No display, so that nothing opens a window; German unless `language` names one.
TProgramResult Quillon(const std::vector<std::string>& arguments, const std::string& workingDirectory = "",
                       const std::string& language = "de_DE.UTF-8", const std::string& standardInput = "")
{
    // Display variables are blanked so the program cannot open a window, and LC_ALL and
    // LC_MESSAGES are set empty so that LANG alone picks the language of messages. This is why the
    // locale test calls RunProgram directly instead.
    return RunProgram(QUILLON_BINARY, arguments, workingDirectory,
                      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"LC_ALL", ""},
                       {"LC_MESSAGES", ""}, {"LANG", language}},
                      standardInput);
}

// Every entry below `dir`, relative to it, sorted.
std::vector<std::string> EntriesBelow(const fs::path& dir)
{
    // Both folders and files are listed, each relative to `dir`. A run into "out/page.htm"
    // therefore adds "out" and "out/page.htm", so a test can see a directory that was made even if
    // it holds nothing.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(entry.path(), dir).string());
    // Directory iteration order is unspecified, so the sort lets the list be compared whole with
    // an expected vector.
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a fresh scratch directory and runs the program inside its "work" subfolder, so
// relative paths in the arguments land there.
class CliMessagesTest : public ::testing::Test {
protected:
    TScratchDir Dir;
    // Work is initialized from Dir, which only works because Dir is declared first and so is
    // constructed first.
    fs::path Work = Dir.Path() / "work";
    void SetUp() override { fs::create_directory(Work); }
    // Gives the absolute path under Work. It is used both to write input files and to spell the
    // paths the program prints in its messages.
    std::string In(const std::string& name) const { return (Work / name).string(); }
};

// Every usage error: one line naming the problem and where to look, status 2,
// and nothing written.
TEST_F(CliMessagesTest, UsageErrorsGiveOneLineAndStatusTwo)
{
    // Only the English wording is checked exactly, as a prefix, because the German text is not
    // listed here.
    const struct {
        std::vector<std::string> Arguments;
        const char* English; // the problem, as named in English
    } cases[] = {
        {{}, "missing source workbook"},
        {{"a.xls"}, "missing target after 'a.xls'"},
        {{"a.xls", "b.htm", "c.htm"}, "extra argument 'c.htm'"},
        {{"--dump"}, "missing source workbook"},
        {{"--dump", "a.xls", "b.xls"}, "extra argument 'b.xls'"},
        {{"--bogus", "a.xls", "b.htm"}, "unknown option '--bogus'"},
        {{"-x", "a.xls", "b.htm"}, "unknown option '-x'"},
        {{"-vx", "a.xls", "b.htm"}, "unknown option '-x'"},
        {{"a.xls", "b.htm", "--password"}, "option '--password' needs a value"},
        {{"a.xls", "b.htm", "-p"}, "option '-p' needs a value"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--encoding=latin9", "a.xls", "b.htm"}, "invalid value 'latin9' for --encoding"},
        {{"--page", "wide", "a.xls", "b.htm"}, "invalid value 'wide' for --page"},
        {{"--max-output=12X", "a.xls", "b.htm"}, "invalid size '12X' for --max-output"},
        {{"--jobs=2", "a.xls", "b.htm"}, "option '--jobs' needs --outdir"},
        {{"-o", "out", "-j", "0", "a.xls"}, "invalid number '0' for -j"},
        {{"-o", "out", "--timeout=soon", "a.xls"}, "invalid number 'soon' for --timeout"},
        {{"-o", "out", "--max-memory=2T", "a.xls"}, "invalid size '2T' for --max-memory"},
        {{"-o", "out"}, "no workbooks given"},
        {{"-o", "out", "-"}, "'-' (standard input) is for one workbook"},
    };
    // Each case runs twice, first under en_GB and then under the default German LANG, with Work as
    // the working directory, so no case may write anything there.
    for (const auto& c : cases) {
        const std::string shown = ::testing::PrintToString(c.Arguments);
        const TProgramResult english = Quillon(c.Arguments, Work.string(), "en_GB.UTF-8");
        EXPECT_EQ(english.ExitCode, 2) << shown;
        EXPECT_EQ(english.Out, "") << shown;
        EXPECT_EQ(english.Err.rfind(std::string("quillon: ") + c.English, 0), 0u) << shown << "\n" << english.Err;
        // The first newline must also be the last character, so the message is exactly one line.
        EXPECT_EQ(english.Err.find('\n'), english.Err.size() - 1) << shown << "\n" << english.Err;
        EXPECT_NE(english.Err.find(". Try 'quillon --help'.\n"), std::string::npos) << english.Err;

        const TProgramResult german = Quillon(c.Arguments, Work.string());
        EXPECT_EQ(german.ExitCode, 2) << shown;
        EXPECT_EQ(german.Err.find('\n'), german.Err.size() - 1) << shown << "\n" << german.Err;
        EXPECT_NE(german.Err.find(". Siehe 'quillon --help'.\n"), std::string::npos) << german.Err;
        // German output must not fall back to the English hint.
        EXPECT_EQ(german.Err.find("Try"), std::string::npos) << german.Err;
    }
    // Checked once after every case has run: none of them, including those with "-o out", may
    // leave a file or a folder behind.
    EXPECT_TRUE(EntriesBelow(Work).empty());
}

// Values as a separate argument, short forms, "--" and sizes in 1024s are
// understood the same as their long forms.
TEST_F(CliMessagesTest, OptionsTheGnuWay)
{
    // A workbook whose name starts with a dash can only be passed after "--"; otherwise it would
    // be read as options.
    WriteWholeFile(In("book.xls"), TwoSheetBook());
    WriteWholeFile(In("-dash.xls"), TwoSheetBook());
    // In each case the first sheet's page takes the target's name and the second appends "0". A
    // target ending in "/" takes the workbook's stem as the page name.
    const struct {
        std::vector<std::string> Arguments;
        std::vector<std::string> Pages; // written below Work
    } cases[] = {
        {{"--encoding", "utf-8", "book.xls", "a/x.htm"}, {"a", "a/x.htm", "a/x0.htm"}},
        {{"-v", "--max-output", "1MB", "book.xls", "b/"}, {"b", "b/book.htm", "b/book0.htm"}},
        {{"--max-output=0KiB", "--", "-dash.xls", "c/"}, {}}, // over its limit: nothing stays
        {{"--max-output=100k", "--", "-dash.xls", "d/"}, {"d", "d/-dash.htm", "d/-dash0.htm"}},
        {{"-vp", "", "book.xls", "e.htm"}, {"e.htm", "e0.htm"}},
    };
    for (const auto& c : cases) {
        const std::string shown = ::testing::PrintToString(c.Arguments);
        const TProgramResult run = Quillon(c.Arguments, Work.string());
        // The table's convention is that an empty page list means a failing run.
        EXPECT_EQ(run.ExitCode, c.Pages.empty() ? 1 : 0) << shown << run.Err;
        std::vector<std::string> expected = c.Pages;
        // The two source workbooks are always present, so they are added to every expectation.
        expected.insert(expected.end(), {"-dash.xls", "book.xls"});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(EntriesBelow(Work), expected) << shown;
        // Removing what each case wrote keeps the next case's comparison independent. Removing "a"
        // first makes the later remove_all calls on "a/..." find nothing, which remove_all
        // accepts.
        for (const std::string& page : c.Pages)
            fs::remove_all(Work / page);
    }
    EXPECT_EQ(Quillon({"-h"}).ExitCode, 0);
    EXPECT_EQ(Quillon({"-V"}).Out, "Quillon 1.0\n");
}

// -v lists each page with its sheet on standard output.
TEST_F(CliMessagesTest, VerboseListsThePagesWritten)
{
    WriteWholeFile(In("book.xls"), TwoSheetBook());
    const TProgramResult german = Quillon({"-v", "book.xls", "out/"}, Work.string());
    EXPECT_EQ(german.ExitCode, 0) << german.Err;
    // The German listing names each sheet with "Blatt".
    EXPECT_EQ(german.Out, In("out/book.htm") + ": Blatt \"Umsatz\"\n" + In("out/book0.htm") + ": Blatt \"Termine\"\n");
    const TProgramResult english = Quillon({"--verbose", "book.xls", "out/"}, Work.string(), "en_US.UTF-8");
    // The same out/ already holds book.htm and book0.htm, so the second run continues the
    // numbering with book1 and book2.
    EXPECT_EQ(english.Out, In("out/book1.htm") + ": sheet \"Umsatz\"\n" + In("out/book2.htm") + ": sheet \"Termine\"\n");
}

// Every kind of source that cannot be read, with its reason in both languages;
// nothing is written and no directory is made.
TEST_F(CliMessagesTest, UnreadableSourcesNameFileAndReason)
{
    // A folder named like a workbook, so the program fails on the directory and not on the name.
    fs::create_directory(Work / "folder.xls");
    WriteWholeFile(In("empty.xls"), std::string());
    WriteWholeFile(In("table.xls"), std::string("Name;Wert\nA;1\n"));
    WriteWholeFile(In("locked.xls"), TwoSheetBook());
    // With mode 0 even reading is refused, except for root.
    chmod(In("locked.xls").c_str(), 0);
    WriteWholeFile(In("secret.xls"), EncryptedBook(u"geheim"));
    WriteWholeFile(In("nostream.xls"), XlsFileBytes(TwoSheetBookStream(), 512, "Other"));

    // For root the locked case carries empty reasons, and the loop skips it.
    const bool root = geteuid() == 0; // root reads a file without permissions
    const struct {
        std::string Source;
        std::vector<std::string> Options;
        std::string English, German;
    } cases[] = {
        {"missing.xls", {}, "No such file or directory", "Datei oder Verzeichnis nicht gefunden"},
        {"folder.xls", {}, "Is a directory", "Ist ein Verzeichnis"},
        {"empty.xls", {}, "empty file, not an Excel workbook", "leere Datei, keine Excel-Arbeitsmappe"},
        {"table.xls", {}, "not an Excel workbook", "keine Excel-Arbeitsmappe"},
        {"locked.xls", {}, root ? "" : "Permission denied", root ? "" : "Keine Berechtigung"},
        {"secret.xls", {}, "the workbook is encrypted; pass its password with --password",
         "die Arbeitsmappe ist verschl\xC3\xBCsselt; Kennwort mit --password angeben"},
        {"secret.xls", {"--password=falsch"}, "wrong password", "falsches Kennwort"},
        {"nostream.xls", {}, "Stream not found: Workbook. File format is not Excel 97 or higher.",
         "Stream not found: Workbook. File format is not Excel 97 or higher."},
    };
    for (const auto& c : cases) {
        if (c.English.empty())
            continue;
        // de_AT still gives German: any locale not starting with "en" does.
        for (const auto& [language, reason] : {std::pair{"en_US.UTF-8", c.English}, std::pair{"de_AT", c.German}}) {
            std::vector<std::string> arguments = c.Options;
            arguments.insert(arguments.end(), {c.Source, "out/page.htm"});
            const TProgramResult run = Quillon(arguments, Work.string(), language);
            EXPECT_EQ(run.ExitCode, 1) << c.Source;
            EXPECT_EQ(run.Err, "quillon: " + c.Source + ": " + reason + "\n") << language;
            // A failed source must not create the target's "out" folder.
            EXPECT_FALSE(fs::exists(Work / "out")) << c.Source;
            // --dump on the same source must give the same line. It is only run for cases without
            // options, because the dump command is built without them.
            if (c.Options.empty()) {
                const TProgramResult dump = Quillon({"--dump", c.Source}, Work.string(), language);
                // For the nostream case, the expected text is the same in both languages because
                // the program passes the reader's text through untranslated.
                EXPECT_EQ(dump.Err, "quillon: " + c.Source + ": " + reason + "\n") << language;
            }
        }
    }
    // The password opens it.
    EXPECT_EQ(Quillon({"-p", "geheim", "secret.xls", "out/"}, Work.string()).ExitCode, 0);
    EXPECT_TRUE(fs::exists(Work / "out/secret.htm"));
}

// LC_ALL before LC_MESSAGES before LANG; English only for en*.
TEST_F(CliMessagesTest, LanguageFollowsTheLocaleVariables)
{
    const struct {
        std::vector<std::pair<std::string, std::string>> Environment;
        bool English;
    } cases[] = {
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, true},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, false},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "en_CA"}, {"LANG", "de_DE"}}, true},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en"}}, true},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "C.UTF-8"}}, false},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}}, false},
    };
    // Each row sets the locale variables it tests and leaves out the display ones, which are added
    // here.
    for (const auto& c : cases) {
        auto environment = c.Environment;
        environment.insert(environment.end(), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}});
        // RunProgram is called directly because Quillon would overwrite these locale variables
        // with its own.
        const TProgramResult run = RunProgram(QUILLON_BINARY, {"missing.xls", "out.htm"}, Work.string(), environment);
        EXPECT_EQ(run.Err, c.English ? "quillon: missing.xls: No such file or directory\n"
                                     : "quillon: missing.xls: Datei oder Verzeichnis nicht gefunden\n")
            << ::testing::PrintToString(c.Environment);
        const TProgramResult help = RunProgram(QUILLON_BINARY, {"--help"}, Work.string(), environment);
        // The help text's first line follows the same language choice as the error messages.
        EXPECT_EQ(help.Out.rfind(c.English ? "Usage: quillon" : "Aufruf: quillon", 0), 0u);
    }
}

// A directory target, existing or ending in "/", takes pages named after the
// workbook; the naming rule goes on in it.
TEST_F(CliMessagesTest, DirectoryTargets)
{
    // Only the last extension is replaced, and the counter goes after the full stem, giving
    // "report.20240.htm".
    WriteWholeFile(In("report.2024.xls"), TwoSheetBook());
    // Because "there" already exists, a target without a trailing slash is still taken as a
    // directory.
    fs::create_directory(Work / "there");
    const struct {
        std::string Target;
        std::vector<std::string> Pages; // below Work
    } cases[] = {
        {"there", {"there/report.2024.htm", "there/report.20240.htm"}},
        {"there/", {"there/report.20241.htm", "there/report.20242.htm"}},
        {In("new/deep/"), {"new/deep/report.2024.htm", "new/deep/report.20240.htm"}},
    };
    for (const auto& c : cases) {
        const TProgramResult run = Quillon({"report.2024.xls", c.Target}, Work.string());
        EXPECT_EQ(run.ExitCode, 0) << c.Target << run.Err;
        for (const std::string& page : c.Pages)
            EXPECT_TRUE(fs::is_regular_file(Work / page)) << page;
    }
    // The workbook, the folders there, new and new/deep, and six pages make ten.
    EXPECT_EQ(EntriesBelow(Work).size(), 10u); // the workbook, three folders, six pages
}

// "-" reads the workbook from standard input; a directory target names its
// pages "stdin".
TEST_F(CliMessagesTest, StandardInputAsSource)
{
    WriteWholeFile(In("book.xls"), TwoSheetBook());
    // book.xls is fed as standard input. Pages in a directory target take the stem "stdin".
    const TProgramResult run = Quillon({"-", "out/"}, Work.string(), "de_DE", In("book.xls"));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(fs::exists(Work / "out/stdin.htm"));
    EXPECT_TRUE(fs::exists(Work / "out/stdin0.htm"));
    // With a file target, the second sheet's page is page0.htm, just as with a named source.
    const TProgramResult named = Quillon({"-", "page.htm"}, Work.string(), "de_DE", In("book.xls"));
    EXPECT_EQ(named.ExitCode, 0) << named.Err;
    EXPECT_TRUE(fs::exists(Work / "page0.htm"));
    const TProgramResult dump = Quillon({"--dump", "-"}, Work.string(), "de_DE", In("book.xls"));
    EXPECT_NE(dump.Out.find("# sheet 2: Termine"), std::string::npos) << dump.Out;
    WriteWholeFile(In("empty"), std::string());
    const TProgramResult empty = Quillon({"-", "none/"}, Work.string(), "en_US", In("empty"));
    EXPECT_EQ(empty.ExitCode, 1);
    // A source read from standard input is named "-" in the message.
    EXPECT_EQ(empty.Err, "quillon: -: empty file, not an Excel workbook\n");
    EXPECT_FALSE(fs::exists(Work / "none"));
}

// A failed run leaves no directory it made: an unreadable workbook makes
// none, and a directory that cannot be made is named with the reason.
TEST_F(CliMessagesTest, FailuresLeaveNoDirectories)
{
    WriteWholeFile(In("damaged.xls"), DamagedBook());
    WriteWholeFile(In("book.xls"), TwoSheetBook());
    WriteWholeFile(In("blocker"), std::string("a file"));
    // A damaged workbook with a deep target: the check below shows that none of a/b/c was made.
    const TProgramResult damaged = Quillon({"damaged.xls", "a/b/c/page.htm"}, Work.string(), "en_US");
    EXPECT_EQ(damaged.ExitCode, 1);
    EXPECT_EQ(damaged.Err.rfind("quillon: damaged.xls: ", 0), 0u) << damaged.Err;
    // "blocker" is a regular file, so blocker/sub cannot be created. The message names that
    // directory, with its trailing slash, and the system's reason.
    const TProgramResult blocked = Quillon({"book.xls", "blocker/sub/page.htm"}, Work.string(), "en_US");
    EXPECT_EQ(blocked.ExitCode, 1);
    EXPECT_EQ(blocked.Err, "quillon: " + In("blocker/sub/") + ": cannot create directory: Not a directory\n");
    // After both failures only the three inputs remain.
    EXPECT_EQ(EntriesBelow(Work), (std::vector<std::string>{"blocker", "book.xls", "damaged.xls"}));
}

// A workbook whose sheets hold no cells is read well but writes nothing:
// a notice, status 0, and no directory made.
TEST_F(CliMessagesTest, NoPageWrittenIsANoticeNotAFailure)
{
    // A workbook with one sheet and no cells at all.
    TWorkbookBuilder book;
    book.Sheet(u"Leer");
    WriteWholeFile(In("blank.xls"), book.FileBytes());
    const TProgramResult german = Quillon({"blank.xls", "out/"}, Work.string());
    EXPECT_EQ(german.ExitCode, 0);
    EXPECT_EQ(german.Err, "quillon: Kein Blatt von blank.xls enth\xC3\xA4lt Zellen; keine Seite geschrieben\n");
    // The English run uses a file target, not a directory. It too must make no "out" folder,
    // because nothing is written.
    const TProgramResult english = Quillon({"blank.xls", "out/page.htm"}, Work.string(), "en_US");
    EXPECT_EQ(english.Err, "quillon: no sheet of blank.xls holds cells; no page written\n");
    EXPECT_FALSE(fs::exists(Work / "out"));
}

} // namespace
