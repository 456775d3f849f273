// The second page: batch conversion with its status lines, the naming of the
// pages, the target directory message, files that fail, Abbrechen, closing
// during a batch and the password of an encrypted workbook.
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "WindowTestHelpers.h"
#include "app/window/BatchConversion.h"
#include "app/window/PasswordPrompt.h"
#include "fixtures/TestFiles.h"
#include "fixtures/WorkbookBuilder.h"
#include "platform/FileSystem.h"

namespace {

// Each test gets a target directory under the scratch area, and the trailing slash lets expected
// paths be written as Target plus a file name.
class MainFormConvert : public TMainFormTest {
protected:
    void SetUp() override
    {
        TMainFormTest::SetUp();
        Target = MakeDir("target") + "/";
    }

    // The window, once the test's workbooks exist (so the tree lists them from the start).
    void Start()
    {
        // NewForm reads the tree when it is built, so it must run after the test's workbooks
        // exist; the target field then points at Target.
        Form = NewForm();
        Form->DirectoryEdit1->setText(QString::fromStdString(Target));
    }

    void Add(const std::string& path)
    {
        const QString full = QString::fromStdString(path);
        // The path is split at its last slash into the folder shown in the tree and the entry
        // selected in the pane; a fatal failure while selecting returns from Add before the AddBtn
        // click.
        const int slash = full.lastIndexOf(u'/');
        ASSERT_NO_FATAL_FAILURE(SelectInPane(*Form, full.left(slash), {full.mid(slash + 1)}));
        QTest::mouseClick(Form->AddBtn, Qt::LeftButton);
    }

    // ConvertAndWait clicks the start button and returns only after the batch has ended, so the
    // status lines are complete when it returns.
    void Convert() { ConvertAndWait(*Form); }

    // Builds an expected status line from its fixed German prefix and a path.
    QString Line(const char* text, const std::string& path) { return QString(text) + QString::fromStdString(path); }

    std::string Target;
};

} // namespace

TEST_F(MainFormConvert, EmptyListWritesOnlyTheCountLine)
{
    Start();
    Convert();
    // With no files the batch writes only its count line and still brings the progress to 100.
    EXPECT_EQ(StatusLines(*Form), QStringList {"0 HTML Dateien gespeichert..."});
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Form->ProgressPercent(), 100);
}

TEST_F(MainFormConvert, ThreeSheetsBecomeThreePagesNamedWithCounters)
{
    const std::string book = MakeWorkbook("books/report.xls", 3);
    Start();
    Add(book);
    Convert();
    // The first sheet's page takes the bare workbook name; later sheets add a counter that starts
    // at 0, so sheets 1 to 3 become report, report0 and report1.
    EXPECT_EQ(StatusLines(*Form), (QStringList {
                                      Line("Öffne: ", book),
                                      Line("Speichere Blatt 1 unter: ", Target + "report.htm"),
                                      Line("Speichere Blatt 2 unter: ", Target + "report0.htm"),
                                      Line("Speichere Blatt 3 unter: ", Target + "report1.htm"),
                                      "3 HTML Dateien gespeichert...",
                                  }));
    for (const char* page : {"report.htm", "report0.htm", "report1.htm"})
        EXPECT_TRUE(std::filesystem::is_regular_file(Target + page)) << page;
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(ListLines(*Form), QStringList {"report.xls"}) << "the list stays after a run";

    // A second run keeps the earlier lines and never overwrites a page.
    Convert();
    const QStringList lines = StatusLines(*Form);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[6], Line("Speichere Blatt 1 unter: ", Target + "report2.htm"));
    EXPECT_EQ(lines[9], "3 HTML Dateien gespeichert...");
}

TEST_F(MainFormConvert, SameFileTwiceAndSameNameFromAnotherFolderTakeTheNextCounters)
{
    const std::string first = MakeWorkbook("one/book.xls", 1);
    const std::string second = MakeWorkbook("two/book.xls", 1);
    Start();
    Add(first);
    Add(first);
    Add(second);
    Convert();
    const QStringList lines = StatusLines(*Form);
    // Only the "Speichere" lines are kept and joined with '|', so the three page names are
    // compared in one string: the same source twice and a second folder's book.xls each take the
    // next free counter.
    EXPECT_EQ(lines.filter("Speichere Blatt").join('|'),
              QString::fromStdString("Speichere Blatt 1 unter: " + Target + "book.htm|Speichere Blatt 1 unter: " +
                                     Target + "book0.htm|Speichere Blatt 1 unter: " + Target + "book1.htm"));
    EXPECT_EQ(lines.back(), "3 HTML Dateien gespeichert...");
}

// With the target field empty the pages go to the user's documents folder
// under "Quillon", never beside the program, and the status box says where.
TEST_F(MainFormConvert, EmptyTargetMeansTheDocumentsFolder)
{
    const std::string home = MakeDir("home");
    // HOME and XDG_CONFIG_HOME are saved and pointed into the scratch area so that the documents
    // folder lies there; they are restored right after the batch, before any check can stop the
    // test.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/.config"));
    const std::string book = MakeWorkbook("books/plain.xls", 1);
    Start();
    Add(book);
    // The field is cleared after Add, because Start has just filled it with Target.
    Form->DirectoryEdit1->clear();
    Convert();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    const std::string documents = home + "/Documents/Quillon";
    EXPECT_TRUE(std::filesystem::is_regular_file(documents + "/plain.htm"));
    EXPECT_FALSE(std::filesystem::exists(ProgramDir + "plain.htm"));
    // value(0) yields an empty string when there are no lines, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(StatusLines(*Form).value(0), Line("Kein Zielverzeichnis angegeben, die Seiten gehen nach: ", documents));
}

// A sheet without cells writes no page: the status box announces and counts
// only the pages that are on disk.
TEST_F(MainFormConvert, StatusCountsThePagesWritten)
{
    // Three sheets where the middle one has no cells, to show that an empty sheet writes no page.
    TWorkbookBuilder builder;
    builder.Sheet(u"Eins").Label(0, 0, u"eins");
    builder.Sheet(u"Leer");
    builder.Sheet(u"Drei").Label(0, 0, u"drei");
    // MakeFile creates the parent folder and an empty file, which WriteWholeFile then fills with
    // the builder's bytes.
    const std::string book = MakeFile("books/gaps.xls", "");
    WriteWholeFile(book, builder.FileBytes());
    Start();
    Add(book);
    Convert();
    size_t onDisk = 0;
    // Counts only files whose extension is ".htm" in the target directory.
    for (const auto& entry : std::filesystem::directory_iterator(Target))
        onDisk += entry.path().extension() == ".htm";
    EXPECT_EQ(onDisk, 2u);
    // The skipped sheet keeps the numbering of the "Blatt" lines (1 and 3), while the page counter
    // only advances for pages written: gaps then gaps0.
    EXPECT_EQ(StatusLines(*Form), (QStringList {
                                      Line("Öffne: ", book),
                                      Line("Speichere Blatt 1 unter: ", Target + "gaps.htm"),
                                      Line("Speichere Blatt 3 unter: ", Target + "gaps0.htm"),
                                      "2 HTML Dateien gespeichert...",
                                  }));
}

TEST_F(MainFormConvert, MissingTargetDirectoryIsCreatedWithItsParents)
{
    const std::string book = MakeWorkbook("books/deep.xls", 1);
    Start();
    Add(book);
    // A target three levels deep that does not exist yet, given without a trailing slash.
    const std::string deep = Target + "a/b/c";
    Form->DirectoryEdit1->setText(QString::fromStdString(deep));
    Convert();
    EXPECT_TRUE(std::filesystem::is_regular_file(deep + "/deep.htm"));
}

TEST_F(MainFormConvert, TargetThatCannotBeCreatedShowsTheMessageAndStops)
{
    const std::string book = MakeWorkbook("books/report.xls", 1);
    // A regular file in the target's place makes "blocker/out" impossible to create.
    const std::string blocker = MakeFile("target/blocker");
    Start();
    Add(book);
    Form->DirectoryEdit1->setText(QString::fromStdString(blocker + "/out"));
    Convert();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, QString("Fehler"));
    EXPECT_EQ(Boxes[0].Text, QString("Konnte das Verzeichnis nicht erstellen!"));
    // The batch stops before opening any file, so not even an "Öffne" line is written.
    EXPECT_TRUE(StatusLines(*Form).isEmpty());
}

TEST_F(MainFormConvert, FileThatFailsIsReportedAndTheBatchGoesOn)
{
    const std::string good = MakeWorkbook("books/good.xls", 1);
    const std::string bad = MakeFile("books/bad.xls", "This is plain text, not a compound document.");
    const std::string later = MakeWorkbook("books/later.xls", 1);
    Start();
    // AddFiles puts the files on the list directly, without going through the tree and the pane.
    Form->AddFiles({QString::fromStdString(good), QString::fromStdString(bad), QString::fromStdString(later)});
    Convert();

    // The bad file gets its "Öffne" line and then an error line with the reader's message, and the
    // next file still converts; the count line counts only the two pages written.
    EXPECT_EQ(StatusLines(*Form), (QStringList {
                                      Line("Öffne: ", good),
                                      Line("Speichere Blatt 1 unter: ", Target + "good.htm"),
                                      Line("Öffne: ", bad),
                                      Line("Fehler bei ", bad) + ": Can not open a docfile.",
                                      Line("Öffne: ", later),
                                      Line("Speichere Blatt 1 unter: ", Target + "later.htm"),
                                      "2 HTML Dateien gespeichert...",
                                  }));
    EXPECT_TRUE(std::filesystem::is_regular_file(Target + "later.htm"));
    EXPECT_EQ(Form->ProgressPercent(), 100);
    // A single summary box at the end names how many files failed, with the singular wording for
    // one file.
    ASSERT_EQ(Boxes.size(), 1u) << "one box at the end, none per file";
    EXPECT_EQ(Boxes[0].Caption, QString("Quillon"));
    EXPECT_EQ(Boxes[0].Text, QString("1 Datei konnte nicht konvertiert werden; die Statusmeldungen nennen den Grund."));

    // A missing file fails the same way; the box counts the files.
    Form->AddFiles({QString::fromStdString(Target + "missing.xls")});
    Convert();
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Text,
              QString("2 Dateien konnten nicht konvertiert werden; die Statusmeldungen nennen die Gründe."));
    EXPECT_EQ(StatusLines(*Form).filter("Fehler bei ").size(), 3);
    EXPECT_EQ(StatusLines(*Form).back(), "2 HTML Dateien gespeichert...") << "the count of this run";
}

TEST_F(MainFormConvert, SecondClickIsAbbrechenAndStopsAfterTheCurrentFile)
{
    const std::string first = MakeWorkbook("books/first.xls", 2);
    const std::string second = MakeWorkbook("books/second.xls", 1);
    const std::string third = MakeWorkbook("books/third.xls", 1);
    Start();
    Form->AddFiles({QString::fromStdString(first), QString::fromStdString(second), QString::fromStdString(third)});
    // The gate holds the worker before file 0, so the batch stays running for as long as the test
    // needs.
    Gate.Install(0);
    QTest::mouseClick(Form->GoBtn1, Qt::LeftButton);
    // Waits up to 60 seconds for the worker to reach the gate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Gate.Reached(); }, 60000));

    // Nothing that changes or starts the batch takes input now.
    ASSERT_TRUE(Form->BatchRunning());
    EXPECT_EQ(Form->GoBtn1->text(), QString("Abbrechen"));
    EXPECT_TRUE(Form->GoBtn1->isEnabled());
    // While the batch runs only the start button, now labelled "Abbrechen", stays enabled.
    for (QWidget* control : std::initializer_list<QWidget*> {Form->AddBtn, Form->DelBtn, Form->ImageList,
                                                             Form->DirectoryEdit1, Form->DirectoryEdit1Button,
                                                             Form->PageKindBox})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    Form->ImageList->selectAll();
    // DelBtnClick is called directly, since a click on the disabled button would not reach it;
    // even so the list keeps all three files.
    Form->DelBtnClick();
    EXPECT_EQ(Form->FileList->Count(), 3) << "the list stays as the batch took it";

    // The second click writes the cancel line at once, while the worker is still held at the gate.
    QTest::mouseClick(Form->GoBtn1, Qt::LeftButton);
    EXPECT_EQ(StatusLines(*Form).back(), QString("Abbruch: die Konvertierung endet nach der aktuellen Datei."));
    // Opening the gate lets the current file finish; the batch then ends instead of moving on to
    // the next file.
    Gate.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->BatchRunning(); }, 60000));

    // The cancel line comes before the first file's pages, and the two files never started are
    // counted in a separate line before the usual count line.
    EXPECT_EQ(StatusLines(*Form), (QStringList {
                                      Line("Öffne: ", first),
                                      "Abbruch: die Konvertierung endet nach der aktuellen Datei.",
                                      Line("Speichere Blatt 1 unter: ", Target + "first.htm"),
                                      Line("Speichere Blatt 2 unter: ", Target + "first0.htm"),
                                      "Konvertierung abgebrochen, 2 Dateien nicht konvertiert.",
                                      "2 HTML Dateien gespeichert...",
                                  }))
        << "the current file ends, no second batch";
    EXPECT_TRUE(std::filesystem::is_regular_file(Target + "first0.htm"));
    EXPECT_FALSE(std::filesystem::exists(Target + "second.htm"));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Form->GoBtn1->text(), QString("Konvertieren"));
    EXPECT_TRUE(Form->AddBtn->isEnabled());
    EXPECT_TRUE(Form->DelBtn->isEnabled());
    EXPECT_TRUE(Form->DirectoryEdit1->isEnabled());

    // The next click starts a whole new batch.
    Gate.Remove();
    Convert();
    EXPECT_EQ(StatusLines(*Form).filter("Öffne: ").size(), 4);
    EXPECT_EQ(StatusLines(*Form).back(), "4 HTML Dateien gespeichert...");
}

TEST_F(MainFormConvert, ThePageKindChosenReachesTheBatch)
{
    const std::string book = MakeWorkbook("books/kinds.xls", 1);
    Start();
    Add(book);
    const struct {
        QString Label;
        TPageKind Kind;
    } choices[] = {{"vollständig (HTML5)", TPageKind::Full}, {"klassisch", TPageKind::Classic}};
    // For each choice the gate holds the batch so that its object can be looked at while it still
    // exists.
    for (const auto& choice : choices) {
        Form->PageKindBox->setCurrentText(choice.Label);
        ASSERT_EQ(Form->PageKindBox->currentText(), choice.Label);
        Gate.Install(0);
        QTest::mouseClick(Form->GoBtn1, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Gate.Reached(); }, 60000));
        // The running batch is found as a child object of the window.
        const auto* batch = Form->findChild<TBatchConversion*>();
        ASSERT_NE(batch, nullptr);
        EXPECT_EQ(batch->Page, choice.Kind) << choice.Label.toStdString();
        // Remove opens the gate and clears the hook, so the next choice starts from a fresh
        // Install.
        Gate.Remove();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->BatchRunning(); }, 60000));
    }
}

TEST_F(MainFormConvert, ClosingDuringABatchEndsTheCurrentFileThenCloses)
{
    const std::string first = MakeWorkbook("books/first.xls", 3);
    const std::string second = MakeWorkbook("books/second.xls", 1);
    Start();
    // The window is shown and exposed first, so that close and isVisible act on a real window.
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->AddFiles({QString::fromStdString(first), QString::fromStdString(second)});
    Gate.Install(0);
    QTest::mouseClick(Form->GoBtn1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Gate.Reached(); }, 60000));

    // close is refused while a file is being converted, and the window stays visible.
    EXPECT_FALSE(Form->close()) << "the window waits for the current file";
    EXPECT_TRUE(Form->isVisible());
    Gate.Open();
    // Once the gate opens, the current file finishes and the window then closes by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->isVisible(); }, 60000));

    EXPECT_FALSE(Form->BatchRunning());
    for (const char* page : {"first.htm", "first0.htm", "first1.htm"}) {
        const std::vector<uint8_t> bytes = ReadWholeFile(Target + page);
        // Each of the three pages ends with "</html>", so closing did not cut any of them short.
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("</html>"), std::string::npos) << page << " complete";
    }
    EXPECT_FALSE(std::filesystem::exists(Target + "second.htm"));
    EXPECT_TRUE(Boxes.empty());
    QSettings settings(SettingsFile, QSettings::IniFormat);
    // The target field is written to the settings file when the window closes, trailing slash
    // included.
    EXPECT_EQ(settings.value("TMainForm/DirectoryEdit1_Text").toString().toStdString(), Target) << "saved at close";
}

TEST_F(MainFormConvert, PasswordIsAskedForAndAWrongOneOnceMore)
{
    const std::string secret = MakeEncryptedWorkbook("books/secret.xls", u"geheim");
    const std::string later = MakeWorkbook("books/later.xls", 1);
    // The two expected reports for the encrypted file: the reader's refusal of a wrong password
    // and the skip line when no password is given.
    const QString refusal = Line("Fehler bei ", secret) + ": Error: file is protected, and password is invalid!";
    const QString skipped = Line("Übersprungen (kein Kennwort): ", secret);
    // Answers are given to the prompts in order, with nullopt standing for Cancel; Asked is how
    // many prompts are expected and Converted whether the encrypted file becomes a page.
    struct TCase {
        std::vector<std::optional<QString>> Answers;
        int Asked;
        bool Converted;
        QStringList Reports; // the lines about the encrypted file besides "Öffne" and "Speichere"
    };
    // At most two prompts per file: a third answer is never asked for, an empty answer counts as
    // no password, and a password that is too long gets its own error and a second prompt.
    const TCase cases[] = {
        {{"geheim"}, 1, true, {}},
        {{std::nullopt}, 1, false, {skipped}},
        {{""}, 1, false, {skipped}},
        {{"falsch", "geheim"}, 2, true, {refusal}},
        {{"falsch", std::nullopt}, 2, false, {refusal, skipped}},
        {{"falsch", "falsch", "geheim"}, 2, false, {refusal, refusal}},
        {{"viel zu langes Kennwort", "geheim"}, 2, true,
         {Line("Fehler bei ", secret) + ": File protection password must have 0-15 characters."}},
    };
    Start();
    Form->AddFiles({QString::fromStdString(secret), QString::fromStdString(later)});
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Reports.join('|').toStdString()));
        // The same window and file list serve every case, so the status box and the recorded boxes
        // are cleared first.
        Form->Memo1->clear();
        Boxes.clear();
        std::vector<QString> labels;
        // The hook records each label and answers in order; once the answers run out it returns
        // nullopt, like Cancel.
        SetPasswordPromptHook([&](QWidget*, const QString& label) {
            labels.push_back(label);
            return labels.size() <= c.Answers.size() ? c.Answers[labels.size() - 1] : std::nullopt;
        });
        Convert();
        // An empty hook is set again so that later prompts in other tests are not answered by this
        // case.
        SetPasswordPromptHook({});

        EXPECT_EQ(int(labels.size()), c.Asked);
        for (const QString& label : labels)
            EXPECT_EQ(label, QString("Kennwort für ") + QString::fromStdString(secret) + ":");
        const QStringList lines = StatusLines(*Form);
        QStringList reports = lines;
        // Leaves only the reports about the encrypted file by dropping the open, save and count
        // lines.
        reports.removeIf([](const QString& line) {
            return line.startsWith("Öffne: ") || line.startsWith("Speichere Blatt") || line.contains("HTML Dateien");
        });
        EXPECT_EQ(reports, c.Reports);
        EXPECT_EQ(lines.back(), c.Converted ? "2 HTML Dateien gespeichert..." : "1 HTML Dateien gespeichert...")
            << "the later file is converted either way";
        // The summary box appears only when the encrypted file fails.
        EXPECT_EQ(Boxes.size(), c.Converted ? 0u : 1u);
    }
}

TEST_F(MainFormConvert, PasswordDialogIsMasked)
{
    const std::string secret = MakeEncryptedWorkbook("books/secret.xls", u"geheim");
    Start();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->AddFiles({QString::fromStdString(secret)});

    QString label;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    // Convert waits while the modal dialog is open, so a timer checks every 20 ms for an input
    // dialog and answers it from inside the dialog's own event loop.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer stops before the dialog is answered, so it cannot answer twice.
        answer.stop();
        label = dialog->labelText();
        echo = dialog->textEchoMode();
        dialog->setTextValue("geheim");
        dialog->accept();
    });
    answer.start();
    Convert();

    EXPECT_EQ(label, QString("Kennwort für ") + QString::fromStdString(secret) + ":");
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(StatusLines(*Form).back(), "1 HTML Dateien gespeichert...");
    EXPECT_TRUE(std::filesystem::is_regular_file(Target + "secret.htm"));
}
