// The first page: the window at start, the file pane's filter, adding files
// (button, double-click, Enter), deleting entries (button and Delete key).
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "WindowTestHelpers.h"
#include "app/window/InfoBox.h"
#include "app/window/GaugePanel.h"
#include "app/window/RunMainWindow.h"
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLabel>

namespace {

// Each test gets a new window over a scratch folder "source" that holds five files and one
// subfolder, so every test starts from the same pane contents.
class MainFormList : public TMainFormTest {
protected:
    void SetUp() override
    {
        TMainFormTest::SetUp();
        Source = QString::fromStdString(MakeDir("source"));
        // Three names differ only in the letter case of the xls extension, while notes.txt and
        // d.xlsx must stay out of the pane's filter; the expected pane names further down rely on
        // exactly this set.
        for (const char* name : {"a.xls", "b.XLS", "c.Xls", "notes.txt", "d.xlsx"})
            MakeFile(std::string("source/") + name);
        MakeDir("source/sub");
        // The window is built only after the files exist, so its pane can list them from the
        // start.
        Form = NewForm();
    }

    // Adds the files to the list through the pane and the Add button.
    void AddThroughPane(const QStringList& names)
    {
        // SelectInPane marks the given names in the pane's listing of Source, and the click then
        // goes through the Add button as a user's click would.
        SelectInPane(*Form, Source, names);
        QTest::mouseClick(Form->AddBtn, Qt::LeftButton);
    }

    // Absolute path of the scratch folder "source" as MakeDir returns it; every expected full path
    // in these tests is built from it.
    QString Source;
};

} // namespace

// Checks the fixed layout right after construction: the first tab is current, and since the list
// is empty the Delete button starts disabled.
TEST_F(MainFormList, StartsOnThePageOfTheListWithNothingToDelete)
{
    EXPECT_EQ(Form->windowTitle(), QString("Quillon 1.0"));
    EXPECT_EQ(Form->size(), QSize(638, 512));
    EXPECT_EQ(Form->PageControl->currentWidget(), Form->TabSheet1);
    EXPECT_EQ(Form->PageControl->tabText(0), QString("Excel Tabellen auswählen"));
    EXPECT_EQ(Form->PageControl->tabText(1), QString("In HTML Dateien konvertieren"));
    EXPECT_FALSE(Form->DelBtn->isEnabled());
    EXPECT_EQ(Form->AddBtn->text(), QString("&Hinzufügen"));
    EXPECT_EQ(Form->DelBtn->text(), QString("&Löschen"));
    EXPECT_EQ(Form->FileList->Count(), 0);
    // FileList's elements are pointer-sized, one per added file.
    EXPECT_EQ(Form->FileList->ElementSize(), sizeof(char*));
    EXPECT_EQ(Form->ProgramDir, ProgramDir);
    EXPECT_TRUE(FavouriteLines(*Form).isEmpty()) << "no folders.dat, no favourites";
    EXPECT_EQ(Form->StatusPanel1->width(), 250);
    EXPECT_EQ(Form->StatusPanel2->width(), 50);
    EXPECT_EQ(Form->InfoBox->windowTitle(), QString("Info"));
    // The label must name the current year, so this check follows the clock instead of comparing
    // with a fixed number.
    EXPECT_TRUE(Form->InfoBox->CopyrightLabel->text().contains(QString::number(QDate::currentDate().year())));
}

TEST_F(MainFormList, PaneShowsFoldersAndXlsFilesOfAnyLetterCase)
{
    Form->SelectFolder(Source);
    // Four entries are expected: the filter keeps folders and files ending in xls in any letter
    // case, and drops notes.txt and d.xlsx.
    EXPECT_EQ(PaneNames(*Form, 4), (QStringList {"a.xls", "b.XLS", "c.Xls", "sub"}));
}

TEST_F(MainFormList, AddingTakesTheMarkedFilesInPaneOrderAndAllowsDuplicates)
{
    // The marks are given out of order, with c before a, and include the folder sub, so the result
    // shows that the list follows the pane's order and skips folders.
    AddThroughPane({"c.Xls", "a.xls", "sub"});
    EXPECT_EQ(ListLines(*Form), (QStringList {"a.xls", "c.Xls"})) << "pane order, folders not taken";
    // Adding a.xls a second time appends a second line; the list does not refuse a duplicate.
    AddThroughPane({"a.xls"});
    EXPECT_EQ(ListLines(*Form), (QStringList {"a.xls", "c.Xls", "a.xls"}));

    ASSERT_EQ(Form->FileList->Count(), 3);
    // Seek(2) makes the third entry current, and CurrentPath then returns its full path in Source,
    // not just the name the list shows.
    Form->FileList->Seek(2);
    EXPECT_EQ(std::string(Form->CurrentPath()), Source.toStdString() + "/a.xls");
    EXPECT_TRUE(Form->DelBtn->isEnabled());
    // After an add the first row of the list is selected, which is what enables the Delete button.
    EXPECT_EQ(SelectedRows(*Form), std::vector<int> {0});
    // Both adds came from the same folder, and the favourite is that folder's path with a trailing
    // slash.
    EXPECT_EQ(FavouriteLines(*Form), QStringList {Source + "/"}) << "the folder is a favourite once";
}

TEST_F(MainFormList, AddingWithNothingMarkedOnlyRefreshesTheList)
{
    Form->SelectFolder(Source);
    WaitForPaneEntry(*Form, "a.xls");
    // WaitForPaneEntry first makes sure the listing has arrived; clearing the marks afterwards
    // leaves Add with nothing to take, so an empty list here cannot come from a listing that has
    // not loaded yet.
    Form->FilePane->clearSelection();
    QTest::mouseClick(Form->AddBtn, Qt::LeftButton);
    EXPECT_TRUE(ListLines(*Form).isEmpty());
    EXPECT_FALSE(Form->DelBtn->isEnabled());
    EXPECT_TRUE(FavouriteLines(*Form).isEmpty());
}

TEST_F(MainFormList, DoubleClickOrEnterAddsAFileAndOpensAFolder)
{
    // Key clicks only reach the pane once the window is shown and exposed.
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    SelectInPane(*Form, Source, {"b.XLS"});
    // Return on a marked file adds it, in the same way as the Add button.
    QTest::keyClick(Form->FilePane, Qt::Key_Return);
    EXPECT_EQ(ListLines(*Form), QStringList {"b.XLS"});

    const QModelIndex file = WaitForPaneEntry(*Form, "a.xls");
    Form->FilePane->setCurrentIndex(file);
    // Emitting doubleClicked with the current index drives the same handler that a real
    // double-click would.
    emit Form->FilePane->doubleClicked(file);
    EXPECT_EQ(ListLines(*Form), (QStringList {"b.XLS", "a.xls"}));

    SelectInPane(*Form, Source, {"sub"});
    // Enter on a folder opens it instead of adding it: the tree's selected folder moves to sub,
    // and the list keeps its two lines.
    QTest::keyClick(Form->FilePane, Qt::Key_Enter);
    EXPECT_EQ(Form->SelectedFolder(), Source + "/sub") << "the folder opens and the tree follows";
    EXPECT_EQ(ListLines(*Form).size(), 2);
}

TEST_F(MainFormList, DeleteRemovesExactlyTheSelectedLines)
{
    AddThroughPane({"a.xls", "b.XLS", "c.Xls"});
    AddThroughPane({"a.xls"});
    ASSERT_EQ(ListLines(*Form), (QStringList {"a.xls", "b.XLS", "c.Xls", "a.xls"}));

    // Rows 1 and 3 are selected, which are b.XLS and the second a.xls; the first a.xls has the
    // same text as row 3 and must survive, so deletion has to go by row and not by name.
    Form->ImageList->clearSelection();
    Form->ImageList->item(1)->setSelected(true);
    Form->ImageList->item(3)->setSelected(true);
    QTest::mouseClick(Form->DelBtn, Qt::LeftButton);

    EXPECT_EQ(ListLines(*Form), (QStringList {"a.xls", "c.Xls"}));
    std::vector<std::string> paths;
    // After First, each successful Next makes the following entry current, so the loop collects
    // the paths behind both remaining lines and shows that FileList shrank along with the visible
    // list.
    Form->FileList->First();
    while (Form->FileList->Next())
        paths.emplace_back(Form->CurrentPath());
    EXPECT_EQ(paths, (std::vector<std::string> {Source.toStdString() + "/a.xls", Source.toStdString() + "/c.Xls"}));
    // After a delete the list is refilled and its first row selected, so Delete stays enabled
    // while any lines remain.
    EXPECT_EQ(SelectedRows(*Form), std::vector<int> {0});
    EXPECT_TRUE(Form->DelBtn->isEnabled());

    Form->ImageList->selectAll();
    // With every line selected, the Delete key empties the list, and once no lines are left the
    // Delete button turns off.
    QTest::keyClick(Form->ImageList, Qt::Key_Delete);
    EXPECT_TRUE(ListLines(*Form).isEmpty());
    EXPECT_FALSE(Form->DelBtn->isEnabled());
}

TEST_F(MainFormList, DeleteKeyWithNothingSelectedRemovesNothing)
{
    AddThroughPane({"a.xls", "b.XLS"});
    Form->ImageList->clearSelection();
    QTest::keyClick(Form->ImageList, Qt::Key_Delete);
    EXPECT_EQ(ListLines(*Form), (QStringList {"a.xls", "b.XLS"}));
    // Even with no selection the Delete key refills the list, and the refill selects row 0 again.
    EXPECT_EQ(SelectedRows(*Form), std::vector<int> {0}) << "refilled, first line selected";

    QTest::keyClick(Form->ImageList, Qt::Key_A);
    EXPECT_EQ(ListLines(*Form).size(), 2) << "other keys do nothing";
}

TEST_F(MainFormList, KonvertButtonSwitchesToTheSecondPage)
{
    QTest::mouseClick(Form->KonvertBtn, Qt::LeftButton);
    EXPECT_EQ(Form->PageControl->currentWidget(), Form->TabSheet4);
}

TEST_F(MainFormList, GaugeFollowsSetProStatus)
{
    for (int percent : {40, 80, 10, 100}) {
        // SetProStatus must store each value as given, including when it drops from 80 to 10.
        Form->SetProStatus(percent);
        EXPECT_EQ(Form->ProgressPercent(), percent);
    }
    const QRect panel(0, 0, 48, 16);
    Form->StatusPanel2->SetProgressPercent(50);
    // FilledRect scales the panel's width by the percent and keeps its height: 50 percent of 48
    // pixels is 24.
    EXPECT_EQ(Form->StatusPanel2->FilledRect(panel), QRect(0, 0, 24, 16));
    Form->StatusPanel2->SetProgressPercent(250);
    EXPECT_EQ(Form->StatusPanel2->FilledRect(panel), panel) << "never past the panel";
    Form->StatusPanel2->SetProgressPercent(-5);
    // Values below 0 give a zero width, just as values above 100 give the whole panel.
    EXPECT_EQ(Form->StatusPanel2->FilledRect(panel).width(), 0);
}

TEST_F(MainFormList, WindowArgumentsListTheirWorkbooks)
{
    const QString cwd = QDir::currentPath();
    // Arguments other than --window are taken only when --window appears somewhere; relative paths
    // are made absolute against the current directory, so rel/c.xls becomes cwd/rel/c.xls.
    EXPECT_EQ(WindowStartFiles({"--window", "/a/b.xls", "rel/c.xls"}),
              (QStringList {"/a/b.xls", cwd + "/rel/c.xls"}));
    EXPECT_EQ(WindowStartFiles({"/a/b.xls", "--window"}), QStringList {"/a/b.xls"});
    EXPECT_TRUE(WindowStartFiles({"--window"}).isEmpty());
    EXPECT_TRUE(WindowStartFiles({"/a/b.xls"}).isEmpty()) << "one plain argument opens the window with an empty list";

    // AddFiles takes absolute paths straight into the list, shows only their names, and still
    // enables Delete.
    Form->AddFiles(WindowStartFiles({"--window", Source + "/a.xls", Source + "/b.XLS"}));
    EXPECT_EQ(ListLines(*Form), (QStringList {"a.xls", "b.XLS"}));
    Form->FileList->Seek(1);
    EXPECT_EQ(std::string(Form->CurrentPath()), Source.toStdString() + "/b.XLS");
    EXPECT_TRUE(Form->DelBtn->isEnabled());
    EXPECT_TRUE(FavouriteLines(*Form).isEmpty()) << "listing is not adding from a folder";
}

TEST_F(MainFormList, QtTextsAndThePaneSpeakGerman)
{
    // The German texts come from Qt's own translation catalogue; without that file Qt would answer
    // in English, so the test skips instead of failing.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's German translations (qt6-translations-l10n) are not installed";
    const QFileSystemModel& model = *Form->FileModel;
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString("Name"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString("Größe"));
    // Columns 0, 1 and 3 are name, size and modification date; column 2 is not checked.
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QString("Änderungsdatum"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString("Abbrechen"));

    // 12800 bytes divided by 1024 gives 12.5, which the German locale writes as "12,5 kB" with a
    // decimal comma.
    const std::string big = MakeFile("source/big.xls", std::string(12800, 'x'));
    const QDateTime stamp(QDate(2024, 12, 24), QTime(18, 30));
    QFile file(QString::fromStdString(big));
    // The file is opened read-write so that setFileTime can give it a fixed modification time,
    // which makes the date column's text known in advance.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    Form->SelectFolder(Source);
    const QModelIndex entry = WaitForPaneEntry(*Form, "big.xls");
    ASSERT_TRUE(entry.isValid());
    EXPECT_EQ(model.index(entry.row(), 1, entry.parent()).data().toString(), QString("12,5 kB"));
    // The date is written day first with dots, the German order.
    EXPECT_EQ(model.index(entry.row(), 3, entry.parent()).data().toString(), QString("24.12.2024 18:30"));
}
