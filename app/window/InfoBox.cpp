#include "app/window/InfoBox.h"

#include "app/window/AppIcon.h"

#include <QDate>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Defined here and declared extern in the header, so the main window's web button opens the same
// page.
const char* const QuillonWebAddress = "https://quillon.example.org/";

void OpenQuillonWebPage()
{
    // The address is plain ASCII, so fromLatin1 converts it without loss.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(QuillonWebAddress)));
}

TInfoBox::TInfoBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InfoBox"));
    setWindowTitle(QStringLiteral("Info"));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(QuillonIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto* name = new QLabel(QStringLiteral("<b>Quillon 1.0</b>"), this);
    auto* purpose = new QLabel(QStringLiteral("Excel 97-2003 Arbeitsmappen als HTML Seiten"), this);
    // The year comes from the current date when the box is built, not from a fixed value.
    CopyrightLabel = new QLabel(QStringLiteral("Copyright © %1 Quillon").arg(QDate::currentDate().year()), this);

    WebBtn = new QPushButton(QString::fromLatin1(QuillonWebAddress), this);
    WebBtn->setFlat(true);
    WebBtn->setCursor(Qt::PointingHandCursor);
    // The flat button with a pointing cursor acts as a link, and clicking it hands the address to
    // the desktop.
    connect(WebBtn, &QPushButton::clicked, this, [] { OpenQuillonWebPage(); });

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(purpose);
    texts->addWidget(CopyrightLabel);
    texts->addWidget(WebBtn, 0, Qt::AlignLeft);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    // Fixing the size after the layout is complete keeps the dialog exactly as large as its
    // contents.
    setFixedSize(sizeHint());
}
