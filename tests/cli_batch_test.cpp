// Many workbooks in one run: each in a child process and a folder of its
// own, a summary, a JSON report line per workbook, and a second run that
// skips what the first converted. And the same spread by GNU parallel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "fixtures/CliWorkbooks.h"
#include "fixtures/JsonCheck.h"
#include "fixtures/RunProgram.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"

namespace fs = std::filesystem;

namespace {

TProgramResult Quillon(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                       const std::string& standardInput = "")
{
    return RunProgram(QUILLON_BINARY, arguments, workingDirectory,
                      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"LC_ALL", "en_US.UTF-8"}},
                      standardInput);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string FileText(const fs::path& path)
{
    const auto bytes = ReadWholeFile(path.string());
    return std::string(bytes.begin(), bytes.end());
}

// The report line of `source`; empty when there is none.
std::string ReportLineOf(const std::vector<std::string>& report, const std::string& source)
{
    for (const std::string& line : report)
        if (line.rfind("{\"source\":\"" + source + "\",", 0) == 0)
            return line;
    return {};
}

class CliBatchTest : public ::testing::Test {
protected:
    TScratchDir Dir;
    fs::path In = Dir.Path() / "in";
    fs::path Out = Dir.Path() / "out";
    void SetUp() override
    {
        fs::create_directories(In / "a");
        fs::create_directories(In / "b");
        WriteWholeFile((In / "a/good.xls").string(), TwoSheetBook());
        WriteWholeFile((In / "b/good.xls").string(), TwoSheetBook()); // the same name in another folder
        WriteWholeFile((In / "damaged.xls").string(), DamagedBook());
        WriteWholeFile((In / "secret.xls").string(), EncryptedBook(u"geheim"));
        WriteWholeFile((In / "huge.xls").string(), HugePageBook());
    }
};

// A good, a damaged, an encrypted and a runaway workbook: the good ones
// convert, each failure is named with its reason, and the runaway one is
// stopped by the timeout and leaves nothing. A second run with --skip-done
// converts nothing again.
TEST_F(CliBatchTest, GoodDamagedEncryptedAndRunaway)
{
    const std::string report = (Dir.Path() / "report.jsonl").string();
    const std::vector<std::string> sources{"a/good.xls", "b/good.xls", "damaged.xls", "secret.xls", "huge.xls"};
    std::vector<std::string> arguments{"--outdir", Out.string(), "-j", "2", "--timeout=2", "--report", report,
                                       "--skip-done"};
    arguments.insert(arguments.end(), sources.begin(), sources.end());
    const TProgramResult run = Quillon(arguments, In.string());
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Out, "");

    // Same-named workbooks get distinct folders; the failed ones none.
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(Out))
        folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    ASSERT_EQ(folders.size(), 2u) << ::testing::PrintToString(folders);
    for (const std::string& folder : folders) {
        EXPECT_EQ(folder.rfind("good-", 0), 0u) << folder;
        EXPECT_EQ(folder.size(), 13u) << folder;
        EXPECT_NE(FileText(Out / folder / "good.htm").find(">eins</td>"), std::string::npos);
        EXPECT_NE(FileText(Out / folder / "good0.htm").find(">zwei</td>"), std::string::npos);
    }

    const std::vector<std::string> err = Lines(run.Err);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), "2 converted, 3 failed, 0 skipped");
    for (const std::string expected : {"failed: damaged.xls: Can not open a docfile.",
                                       "failed: secret.xls: the workbook is encrypted; pass its password with --password",
                                       "failed: huge.xls: stopped after 2 s (--timeout)"})
        EXPECT_NE(std::find(err.begin(), err.end(), expected), err.end()) << expected << "\n" << run.Err;

    const std::vector<std::string> lines = Lines(FileText(report));
    ASSERT_EQ(lines.size(), sources.size());
    for (const std::string& line : lines)
        EXPECT_TRUE(IsJsonValue(line)) << line;
    const std::string good = ReportLineOf(lines, "a/good.xls");
    EXPECT_NE(good.find("\"status\":\"converted\",\"reason\":null,"), std::string::npos) << good;
    EXPECT_NE(good.find("{\"sheet\":\"Umsatz\",\"path\":\"" + Out.string() + "/good-"), std::string::npos) << good;
    EXPECT_NE(good.find("/good0.htm\",\"bytes\":"), std::string::npos) << good;
    EXPECT_NE(ReportLineOf(lines, "huge.xls").find("\"status\":\"failed\",\"reason\":\"stopped after 2 s"),
              std::string::npos);

    // The second run: the converted ones are skipped, the others tried again.
    const TProgramResult again = Quillon(arguments, In.string());
    EXPECT_EQ(again.ExitCode, 1);
    EXPECT_EQ(Lines(again.Err).back(), "0 converted, 3 failed, 2 skipped") << again.Err;
    EXPECT_EQ(Lines(FileText(report)).size(), 2 * sources.size());
    // Without the report, the folders with pages show what was converted.
    const TProgramResult folderOnly =
        Quillon({"-o", Out.string(), "--skip-done", "a/good.xls", "b/good.xls", "-p", "geheim", "secret.xls"},
                In.string());
    EXPECT_EQ(folderOnly.ExitCode, 0) << folderOnly.Err;
    EXPECT_EQ(Lines(folderOnly.Err).back(), "1 converted, 0 failed, 2 skipped") << folderOnly.Err;
    EXPECT_TRUE(fs::exists(Out / "secret/secret.htm"));
}

// --max-memory bounds the address space of each workbook's process: a
// workbook whose texts need more fails with that reason, and converts with
// room enough. Sanitizer builds run their children without the bound.
TEST_F(CliBatchTest, MaxMemoryHoldsAWorkbookThatNeedsMore)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the address-space bound is off under the sanitizers";
#endif
    TWorkbookBuilder book;
    TSheetBuilder& sheet = book.Sheet(u"Texte");
    for (uint16_t row = 0; row < 40000; ++row)
        sheet.Label(row, 0, std::u16string(200, char16_t(u'a' + row % 26)));
    WriteWholeFile((In / "texts.xls").string(), book.FileBytes());
    const TProgramResult tight = Quillon({"-o", Out.string(), "--max-memory=16M", "texts.xls"}, In.string());
    EXPECT_EQ(tight.ExitCode, 1);
    EXPECT_EQ(Lines(tight.Err).front(), "quillon: texts.xls: not enough memory (--max-memory)") << tight.Err;
    EXPECT_FALSE(fs::exists(Out / "texts"));
    const TProgramResult roomy = Quillon({"-o", Out.string(), "--max-memory=1GiB", "texts.xls"}, In.string());
    EXPECT_EQ(roomy.ExitCode, 0) << roomy.Err;
    EXPECT_TRUE(fs::exists(Out / "texts/texts.htm"));
}

// --files-from with lines or NUL bytes, from a file or standard input; a
// report on standard output whose strings are escaped, whatever the names hold.
TEST_F(CliBatchTest, ListsAndReportOnStandardOutput)
{
    WriteWholeFile((Dir.Path() / "list").string(), std::string("a/good.xls\r\n\nmissing\x01\xFF.xls\n"));
    WriteWholeFile((Dir.Path() / "list0").string(), std::string("damaged.xls\0b/good.xls\0", 23));
    const TProgramResult lines =
        Quillon({"-o", Out.string(), "--files-from", (Dir.Path() / "list").string(), "--report=-"}, In.string());
    EXPECT_EQ(lines.ExitCode, 1);
    const std::vector<std::string> report = Lines(lines.Out);
    ASSERT_EQ(report.size(), 2u) << lines.Out;
    for (const std::string& line : report)
        EXPECT_TRUE(IsJsonValue(line)) << line;
    EXPECT_NE(lines.Out.find("{\"source\":\"missing\\u0001\\ufffd.xls\",\"status\":\"failed\",\"reason\":\"No such "
                             "file or directory\""),
              std::string::npos)
        << lines.Out;
    EXPECT_TRUE(fs::exists(Out / "good/good0.htm"));

    const TProgramResult nul =
        Quillon({"-0", "-o", Out.string(), "--files-from=-", "-j1"}, In.string(), (Dir.Path() / "list0").string());
    EXPECT_EQ(nul.ExitCode, 1);
    EXPECT_EQ(Lines(nul.Err).back(), "1 converted, 1 failed, 0 skipped");
    EXPECT_TRUE(fs::exists(Out / "good/good1.htm")) << "b/good.xls alone in its run keeps the plain folder name";

    const TProgramResult noList = Quillon({"-o", Out.string(), "--files-from=nothing"}, In.string());
    EXPECT_EQ(noList.ExitCode, 2);
    EXPECT_EQ(noList.Err, "quillon: nothing: cannot read the list: No such file or directory\n");
}

// The recipe of the README for GNU parallel, run on this machine (-S :):
// the list in chunks, one report per chunk, and a rerun that skips them all.
TEST_F(CliBatchTest, GnuParallelRecipe)
{
    if (std::system("parallel --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU parallel is not installed";
    fs::remove(In / "huge.xls");
    fs::remove(In / "damaged.xls");
    fs::remove(In / "secret.xls");
    for (int i = 0; i < 5; ++i)
        WriteWholeFile((In / ("book" + std::to_string(i) + ".xls")).string(), TwoSheetBook());
    const std::string script = "cd '" + In.string() + "' && find . -name '*.xls' | sort | "
                               "parallel --will-cite --pipe -N 3 -S : '" QUILLON_BINARY "' --outdir '" +
                               Out.string() + "' --files-from=- --report='" + Out.string() +
                               "/report-{#}.jsonl' --skip-done";
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(std::system((script + " >/dev/null 2>&1").c_str()), 0) << script;
        std::vector<std::string> report;
        for (const auto& entry : fs::directory_iterator(Out))
            if (entry.path().extension() == ".jsonl")
                for (const std::string& line : Lines(FileText(entry.path())))
                    report.push_back(line);
        ASSERT_EQ(report.size(), 7u * (round + 1));
        size_t converted = 0;
        for (const std::string& line : report) {
            EXPECT_TRUE(IsJsonValue(line)) << line;
            converted += line.find("\"status\":\"converted\"") != std::string::npos;
        }
        EXPECT_EQ(converted, 7u) << "the second round skips every workbook";
    }
    EXPECT_TRUE(fs::exists(Out / "book4/book40.htm"));
}

} // namespace
