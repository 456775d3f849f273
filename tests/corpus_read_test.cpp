// Every real-world workbook of the shared corpus ends in a workbook or in one
// of the library's errors; the encrypted ones give what their scheme should.
// Skipped where the corpus folder is absent.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "fixtures/CorpusRefusals.h"
#include "fixtures/TestFiles.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "reading/CFile.h"
#include "reading/XLSFile.h"
#include "styles/XLSError.h"

namespace {

// The outcome of opening a file: "ok", or the kind and message of the error.
std::string OpenOutcome(const std::filesystem::path& path, const std::u16string& password = u"")
{
    // A new reader per call, so no reader state is shared between corpus files; the path is
    // converted with Utf8ToWide because OpenFile takes a wide name, and the password defaults to
    // empty.
    TXLSFile file;
    try {
        file.OpenFile(Utf8ToWide(path.string()), password);
        return "ok";
    } catch (const EXLSError& e) {
        // Each catch puts the name of its exception type in front of the message, which the tests
        // below test as a prefix; an exception of any other type is not caught here and fails the
        // calling test.
        return std::string("EXLSError: ") + e.what();
    } catch (const ECFileError& e) {
        return std::string("ECFileError: ") + e.what();
    } catch (const ERangeError& e) {
        return std::string("ERangeError: ") + e.what();
    } catch (const std::runtime_error& e) {
        // A plain runtime_error keeps its full text so the first test can match it exactly against
        // ReaderMessages.
        return std::string("runtime_error: ") + e.what();
    }
}

// The plain messages the reader itself raises.
const std::set<std::string> ReaderMessages = {
    "runtime_error: Error: BIFF record can not be processed",
    "runtime_error: Error: data is protected, and this encryption type not supported.",
    "runtime_error: Error: strong encryption not supported.",
    "runtime_error: Error: file is protected, and password is invalid!",
    "runtime_error: File protection password must have 0-15 characters.",
};

std::filesystem::path CorpusFile(const std::string& name) { return CorpusDir() / name; }

} // namespace

TEST(CorpusRead, EveryFileOpensOrFailsWithALibraryError)
{
    const auto files = CorpusFiles();
    // An empty file list skips the test instead of letting it pass with nothing checked.
    if (files.empty()) GTEST_SKIP() << "no corpus";
    for (const auto& path : files) {
        const std::string outcome = OpenOutcome(path);
        // rfind(x, 0) == 0 is a prefix test, since it only looks for a match starting at position
        // 0; a plain runtime_error counts only with one of the exact texts listed, e.g.
        // "runtime_error: Error: strong encryption not supported.".
        const bool libraryError = outcome == "ok" || outcome.rfind("EXLSError", 0) == 0 ||
                                  outcome.rfind("ECFileError", 0) == 0 || outcome.rfind("ERangeError", 0) == 0 ||
                                  ReaderMessages.count(outcome) == 1;
        EXPECT_TRUE(libraryError) << path.filename() << ": " << outcome;
        // Allowed failures are still printed, so a run lists which corpus files did not open and
        // why.
        if (outcome != "ok") std::cout << "  " << path.filename().string() << ": " << outcome << "\n";
    }
}

// Every corpus file opens but those in the table of refusals, which fail with
// the message given there (older-format files may open already).
TEST(CorpusRead, OnlyTheListedFilesAreRefusedAndForTheirReason)
{
    const auto files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        const std::string outcome = OpenOutcome(path);
        // A null result means the name is not in the table of refusals, and such a file must open.
        const TCorpusRefusal* refusal = FindCorpusRefusal(name);
        if (!refusal) {
            EXPECT_EQ(outcome, "ok") << name;
            continue;
        }
        // An older-format file that opens is accepted rather than held to its listed message.
        if (outcome == "ok" && refusal->OlderFormat) continue;
        const std::string message = refusal->Message;
        // The listed message must end the outcome, so the type prefix OpenOutcome adds need not be
        // in the table; the size test keeps compare in range, e.g. outcome "EXLSError: bad" (14
        // characters) against "bad" compares from position 11.
        EXPECT_TRUE(outcome.size() >= message.size() && outcome.compare(outcome.size() - message.size(), message.size(),
                                                                         message) == 0)
            << name << ": " << outcome << ", listed as: " << message;
        std::cout << "  refused " << name << ": " << refusal->Reason << "\n";
    }
}

TEST(CorpusRead, EncryptedFilesGiveWhatTheirSchemeShould)
{
    if (CorpusFiles().empty()) GTEST_SKIP() << "no corpus";
    const std::string prefix = "parseexcel__t_excel_files_";
    // This file opens with no password at all.
    EXPECT_EQ(OpenOutcome(CorpusFile(prefix + "pers-protected.xls")), "ok");
    EXPECT_EQ(OpenOutcome(CorpusFile(prefix + "pers-encrypted-def-pass-QwErTyUiOp.xls")),
              "runtime_error: Error: file is protected, and password is invalid!");
    // The same file opens with the right password but gives the password message without one; the
    // RC4 file below does the same with the wrong password "12" and opens only with "11".
    EXPECT_EQ(OpenOutcome(CorpusFile(prefix + "pers-encrypted-def-pass-QwErTyUiOp.xls"), u"QwErTyUiOp"), "ok");
    EXPECT_EQ(OpenOutcome(CorpusFile(prefix + "encrypted.xls")),
              "runtime_error: Error: file is protected, and password is invalid!");
    EXPECT_EQ(OpenOutcome(CorpusFile(prefix + "pers-encrypted-RC4-pass-11.xls")),
              "runtime_error: Error: file is protected, and password is invalid!");
    EXPECT_EQ(OpenOutcome(CorpusFile(prefix + "pers-encrypted-RC4-pass-11.xls"), u"12"),
              "runtime_error: Error: file is protected, and password is invalid!");
    EXPECT_EQ(OpenOutcome(CorpusFile(prefix + "pers-encrypted-RC4-pass-11.xls"), u"11"), "ok");
}

TEST(CorpusRead, ProtectedFileReadsLikeAnOpenOne)
{
    if (CorpusFiles().empty()) GTEST_SKIP() << "no corpus";
    TXLSFile file;
    file.OpenFile(Utf8ToWide(CorpusFile("parseexcel__t_excel_files_pers-encrypted-def-pass-QwErTyUiOp.xls").string()),
                  u"QwErTyUiOp");
    // ASSERT rather than EXPECT, so Items(0) is never reached on an empty sheet list; a non-zero
    // cell count shows the decrypted sheet data was parsed, not only the header.
    ASSERT_GE(file.Workbook().Sheets().Count(), 1);
    EXPECT_GT(file.Workbook().Sheets().Items(0)->Cells().Count(), 0);
}
