// Favourite folders in the window and folders.dat, and the settings that
// outlive the window: the target directory, the window's placement and the
// folder the tree starts at.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <QFileInfo>
#include <QFileSystemModel>
#include <filesystem>

#include "WindowTestHelpers.h"
#include "platform/FileSystem.h"

namespace {

// There is no window in SetUp here: each test first writes the folders, folders.dat or settings it
// needs and only then calls NewForm, because the window reads them when it is created.
class MainFormSettings : public TMainFormTest {
protected:
    // Folders under src/ with the files a.xls, 1.xls, 2.xls and 3.xls, made
    // before the window so that the tree lists them from the start.
    void MakeSources(const std::vector<std::string>& folders)
    {
        for (const std::string& folder : folders) {
            for (const char* name : {"a.xls", "1.xls", "2.xls", "3.xls"})
                MakeFile("src/" + folder + "/" + name);
        }
    }

    // Adds the files of src/`folder` to the list.
    void AddFrom(const std::string& folder, const QStringList& names = {"a.xls"})
    {
        // Folder ends in a slash, and chopped(1) drops it to give the directory path the pane
        // expects; if selecting fails, ASSERT_NO_FATAL_FAILURE returns from this helper, so Add is
        // not clicked with nothing marked.
        ASSERT_NO_FATAL_FAILURE(SelectInPane(*Form, Folder(folder).chopped(1), names));
        QTest::mouseClick(Form->AddBtn, Qt::LeftButton);
    }

    // The favourite of src/`folder`.
    QString Folder(const std::string& folder)
    {
        // The trailing slash matches the way favourites are stored, for example scratch/src/a/.
        return QString::fromStdString((Scratch.Path() / "src" / folder).string() + "/");
    }

    // ProgramDir ends in a slash, so the file name is simply appended to it.
    std::string FoldersDat() { return ProgramDir + "folders.dat"; }
    // The place of folders.dat when the program directory cannot be written.
    std::string UserFoldersDat() { return (Scratch.Path() / "settings/quillon/folders.dat").string(); }

    std::string Text(const std::string& path)
    {
        // Raw bytes are compared, so both the encoding and the CR LF line ends are checked
        // exactly.
        const std::vector<uint8_t> bytes = ReadWholeFile(path);
        return std::string(bytes.begin(), bytes.end());
    }
};

} // namespace

TEST_F(MainFormSettings, FoldersMoveToTheTopAndTheFileFollowsTheList)
{
    MakeSources({"a", "b"});
    Form = NewForm();
    AddFrom("a", {"1.xls", "2.xls", "3.xls"});
    EXPECT_EQ(FavouriteLines(*Form), QStringList {Folder("a")}) << "three files, one favourite";
    AddFrom("b");
    // The newest folder goes first, and folders.dat is rewritten after each add with CR LF after
    // every line, the last one included.
    EXPECT_EQ(FavouriteLines(*Form), (QStringList {Folder("b"), Folder("a")}));
    EXPECT_EQ(Text(FoldersDat()), (Folder("b") + "\r\n" + Folder("a") + "\r\n").toStdString());
    // Adding from a again moves it back to the top instead of listing it twice.
    AddFrom("a");
    EXPECT_EQ(FavouriteLines(*Form), (QStringList {Folder("a"), Folder("b")}));
}

TEST_F(MainFormSettings, LetterCaseMakesADifferentFolder)
{
    // Creating both A and a as separate folders needs a case-sensitive file system.
    MakeSources({"A", "a"});
    Form = NewForm();
    AddFrom("A");
    AddFrom("a");
    // Favourites are compared by their exact text, so adding from a does not replace A.
    EXPECT_EQ(FavouriteLines(*Form), (QStringList {Folder("a"), Folder("A")}));
}

TEST_F(MainFormSettings, HandEditedDuplicateLosesOnlyItsLaterLine)
{
    MakeSources({"x"});
    const QString x = Folder("x");
    // A hand-written file with x twice and an empty line in between; loading keeps all four lines
    // without removing duplicates.
    WriteWholeFile(FoldersDat(), (x + "\r\n/elsewhere/\r\n\r\n" + x + "\r\n").toStdString());
    Form = NewForm();
    EXPECT_EQ(FavouriteLines(*Form), (QStringList {x, "/elsewhere/", "", x})) << "loaded unchanged";
    AddFrom("x");
    // Moving x to the top removes only the last x, so the earlier copy slides to second place, and
    // the empty line is kept.
    EXPECT_EQ(FavouriteLines(*Form), (QStringList {x, x, "/elsewhere/", ""}));
}

TEST_F(MainFormSettings, UnwritableProgramDirectoryKeepsFavouritesInTheUserConfiguration)
{
    MakeSources({"a"});
    // A program directory that does not exist cannot take folders.dat, so saving falls back to the
    // user file under the scratch settings directory.
    ProgramDir = (Scratch.Path() / "absent").string() + "/";
    Form = NewForm();
    AddFrom("a");
    EXPECT_EQ(FavouriteLines(*Form), QStringList {Folder("a")});
    EXPECT_FALSE(std::filesystem::exists(FoldersDat()));
    EXPECT_EQ(Text(UserFoldersDat()), (Folder("a") + "\r\n").toStdString()) << "beside the settings file";
    EXPECT_TRUE(Boxes.empty()) << "silent";

    // Destroying the window and building a new one stands for a restart; the new window must read
    // the favourites from the user file.
    Form.reset();
    Form = NewForm();
    EXPECT_EQ(FavouriteLines(*Form), QStringList {Folder("a")}) << "read from there after a restart";
}

TEST_F(MainFormSettings, FavouriteWithANonLatinNameSurvivesARestart)
{
    // The first folder name can be stored in the single-byte encoding and the second cannot, so
    // the file changes encoding between the two adds.
    MakeSources({"Фото", "Müller"});
    Form = NewForm();
    AddFrom("Müller");
    EXPECT_EQ(Text(FoldersDat()).front(), '/') << "Windows-1252 while every folder fits";
    AddFrom("Фото");
    // Once one folder does not fit, the whole file is written as UTF-8 and starts with the
    // byte-order mark.
    EXPECT_EQ(Text(FoldersDat()).substr(0, 3), "\xEF\xBB\xBF");
    Form.reset();

    Form = NewForm();
    EXPECT_EQ(FavouriteLines(*Form), (QStringList {Folder("Фото"), Folder("Müller")}));
    // Row 0 is the newest favourite; choosing it must show that exact folder, which proves the
    // name came back unchanged after the restart.
    Form->PrefListBox->setCurrentRow(0);
    Form->PrefListBoxDblClick();
    EXPECT_EQ(Form->SelectedFolder(), Folder("Фото").chopped(1)) << "and still leads to its folder";
}

TEST_F(MainFormSettings, DeleteKeyAndEntfernenRemoveTheSelectedFavourite)
{
    // The favourite paths do not need to exist for loading or deleting them.
    WriteWholeFile(FoldersDat(), "/a/\r\n/b/\r\n/c/\r\n/d/\r\n");
    Form = NewForm();
    Form->PrefListBox->setCurrentRow(1);
    // Deleting with the key also rewrites folders.dat at once, as the next check shows.
    QTest::keyClick(Form->PrefListBox, Qt::Key_Delete);
    EXPECT_EQ(FavouriteLines(*Form), (QStringList {"/a/", "/c/", "/d/"}));
    EXPECT_EQ(Text(FoldersDat()), "/a/\r\n/c/\r\n/d/\r\n");
    EXPECT_EQ(Form->PrefListBox->currentRow(), 1) << "the next one takes its place";

    QAction* entfernen = nullptr;
    // The remove command is found by its text among the list's actions; with ActionsContextMenu
    // these actions make up the context menu.
    for (QAction* action : Form->PrefListBox->actions())
        if (action->text() == "Entfernen")
            entfernen = action;
    ASSERT_NE(entfernen, nullptr) << "in the context menu";
    EXPECT_EQ(Form->PrefListBox->contextMenuPolicy(), Qt::ActionsContextMenu);
    Form->PrefListBox->setCurrentRow(2);
    entfernen->trigger();
    EXPECT_EQ(FavouriteLines(*Form), (QStringList {"/a/", "/c/"}));
    EXPECT_EQ(Text(FoldersDat()), "/a/\r\n/c/\r\n");

    Form->PrefListBox->clearSelection();
    QTest::keyClick(Form->PrefListBox, Qt::Key_Delete);
    entfernen->trigger();
    EXPECT_EQ(FavouriteLines(*Form), (QStringList {"/a/", "/c/"})) << "nothing selected, nothing removed";
}

TEST_F(MainFormSettings, TreeStartsAtTheLastFolderShownElseAtHome)
{
    const std::string shown = MakeDir("src/shown");
    Form = NewForm(false);
    // With no stored folder the tree starts at the home directory, compared after cleanPath.
    EXPECT_EQ(Form->SelectedFolder(), QDir::cleanPath(QDir::homePath())) << "nothing stored yet";
    Form->SelectFolder(QString::fromStdString(shown));
    // Destroying the window stores the shown folder for the next start.
    Form.reset();

    Form = NewForm(false);
    EXPECT_EQ(Form->SelectedFolder().toStdString(), shown);
    Form.reset();

    // Removing the now empty folder makes the stored path invalid, so the next start falls back to
    // home.
    std::filesystem::remove(shown);
    Form = NewForm(false);
    EXPECT_EQ(Form->SelectedFolder(), QDir::cleanPath(QDir::homePath())) << "a stored folder that is gone";
}

TEST_F(MainFormSettings, TreeScrollsToItsSelection)
{
    // 80 sibling folders, d100 to d179, push d175 far below the first rows of the tree.
    for (int i = 0; i < 80; ++i)
        MakeDir("src/many/d" + std::to_string(100 + i));
    const QString deep = QString::fromStdString((Scratch.Path() / "src/many/d175").string());
    {
        // The scope ends before the window is built, so QSettings writes the value to the file on
        // destruction, before NewForm reads it.
        QSettings settings(SettingsFile, QSettings::IniFormat);
        settings.setValue("TMainForm/LastFolder", deep);
    }
    Form = NewForm(false);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    EXPECT_EQ(Form->SelectedFolder(), deep);
    const auto inView = [&] {
        const QRect row = Form->FolderTree->visualRect(Form->FolderTree->currentIndex());
        return row.isValid() && Form->FolderTree->viewport()->rect().contains(row);
    };
    // The tree fills in the folders above in the background; then the
    // selection is far below the first rows.
    const auto rows = [&](const QString& path) { return Form->FolderModel->rowCount(Form->FolderModel->index(path)); };
    const QString many = QFileInfo(deep).path();
    // The tree fills in the background, so the test waits up to 30 seconds for all 80 folders and
    // more than three root entries, making sure the rows above d175 exist before scrolling is
    // judged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(many) == 80 && rows("/") > 3; }, 30000));
    // An invalid visualRect means the row is not laid out yet; the check passes only when the
    // current row lies inside the viewport.
    EXPECT_TRUE(QTest::qWaitFor(inView, 30000)) << "the selected folder is in view";
}

TEST_F(MainFormSettings, ChoosingAFavouriteShowsItsFolderWithoutMovingIt)
{
    const std::string a = MakeDir("src/a"), b = MakeDir("src/b");
    // The third favourite names a folder that does not exist.
    WriteWholeFile(FoldersDat(), a + "/\r\n" + b + "/\r\n/no/such/folder/\r\n");
    Form = NewForm();
    const QString start = Form->SelectedFolder();

    Form->PrefListBox->clearSelection();
    Form->PrefListBoxDblClick();
    EXPECT_EQ(Form->SelectedFolder(), start) << "nothing selected, nothing happens";

    Form->PrefListBox->setCurrentRow(1);
    // Return on a favourite shows its folder without the trailing slash, but unlike adding it
    // leaves the order of the favourites unchanged, so a stays first.
    QTest::keyClick(Form->PrefListBox, Qt::Key_Return);
    EXPECT_EQ(Form->SelectedFolder(), QString::fromStdString(b));
    EXPECT_EQ(FavouriteLines(*Form)[0], QString::fromStdString(a + "/"));

    Form->PrefListBox->setCurrentRow(2);
    Form->PrefListBoxDblClick();
    EXPECT_EQ(Form->SelectedFolder(), QString::fromStdString(b)) << "a missing folder is not shown";
}

TEST_F(MainFormSettings, TargetDirectoryAndPlacementSurviveARestart)
{
    Form = NewForm();
    // Before any value is stored, the target field holds the documents directory.
    EXPECT_EQ(Form->DirectoryEdit1->text().toStdString(), DocumentsDirectory()) << "preset before any run";
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->DirectoryEdit1->setText("/stored/target/");
    Form->resize(700, 560);
    // Closing and then destroying the window writes the target and the geometry to SettingsFile,
    // which the checks below read directly.
    Form->close();
    Form.reset();

    QSettings settings(SettingsFile, QSettings::IniFormat);
    EXPECT_EQ(settings.value("TMainForm/DirectoryEdit1_Text").toString(), QString("/stored/target/"));
    EXPECT_TRUE(settings.contains("TMainForm/Geometry"));

    Form = NewForm();
    EXPECT_NE(Form->DirectoryEdit1->text(), QString("/stored/target/")) << "restored at show, not at creation";
    Form->show();
    EXPECT_EQ(Form->DirectoryEdit1->text(), QString("/stored/target/"));
    // The stored geometry brings back the size set before closing.
    EXPECT_EQ(Form->size(), QSize(700, 560));
}

TEST_F(MainFormSettings, PageKindIsOfferedAndSurvivesARestart)
{
    Form = NewForm();
    QStringList labels;
    for (int i = 0; i < Form->PageKindBox->count(); ++i)
        labels << Form->PageKindBox->itemText(i);
    EXPECT_EQ(labels, (QStringList {"klassisch", "vollständig (HTML5)"}));
    // Classic is the default until another kind is chosen.
    EXPECT_EQ(Form->SelectedPageKind(), TPageKind::Classic) << "classic unless chosen";
    bool labelled = false;
    for (const QLabel* each : Form->TabSheet4->findChildren<QLabel*>())
        labelled = labelled || (each->text() == "Seitenart:" && each->buddy() == Form->PageKindBox);
    EXPECT_TRUE(labelled) << "\"Seitenart:\" names the choice";

    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->PageKindBox->setCurrentText("vollständig (HTML5)");
    Form->close();
    Form.reset();
    // The choice is stored under the key word "full", not under the label shown in the box.
    EXPECT_EQ(QSettings(SettingsFile, QSettings::IniFormat).value("TMainForm/PageKind").toString(), QString("full"));

    Form = NewForm();
    Form->show();
    EXPECT_EQ(Form->SelectedPageKind(), TPageKind::Full);
    Form->close();
    Form.reset();

    // A value this version does not know (a later one's, or edited by hand) leaves the default.
    QSettings(SettingsFile, QSettings::IniFormat).setValue("TMainForm/PageKind", "fancy");
    Form = NewForm();
    Form->show();
    EXPECT_EQ(Form->SelectedPageKind(), TPageKind::Classic);
}
