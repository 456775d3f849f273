/*
 * Starts the Qt application and its one main form. It sets the application names, icon and German
 * texts, and passes the primary screen's vertical resolution on. The form receives the files named
 * on the command line, but only when "--window" is among the arguments. It is then shown, and the
 * event loop runs until it ends.
 */
#include "app/window/RunMainWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <cmath>

#include "app/window/MainUnit.h"
#include "app/window/AppIcon.h"
#include "app/window/GermanTexts.h"
#include "platform/ScreenMetrics.h"

QStringList WindowStartFiles(const QStringList& arguments)
{
    if (!arguments.contains(QStringLiteral("--window")))
        return {};
    QStringList files;
    // Every argument not starting with "--" counts as a file, made absolute against the current
    // directory; "a.xls" becomes "<current directory>/a.xls".
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QStringLiteral("--")))
            files << QFileInfo(argument).absoluteFilePath();
    }
    return files;
}

int RunMainWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillon"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("quillon"));
    QApplication::setWindowIcon(QuillonIcon());
    InstallGermanTexts(application);
    // Without a primary screen the resolution is left unset; otherwise it is rounded, so 95.6 dpi
    // gives 96.
    if (QScreen* screen = QApplication::primaryScreen())
        SetScreenResolution(int(std::lround(screen->logicalDotsPerInchY())));

    TMainForm form;
    // mid(1) drops the program path, which would otherwise be taken as a file.
    form.AddFiles(WindowStartFiles(QApplication::arguments().mid(1)));
    form.show();
    return QApplication::exec();
}
