// SPDX-License-Identifier: MIT
#include "about.h"

#include "gui/dialogs/scrollingcredits.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

/// Where a later showing puts the box's top left corner: this far left of and above the main
/// window's middle, about half the box's size, so that it stands near the middle of the window.
static const QPoint LaterOffset(129, 100);

static QFrame *bevelPanel(const char *name, const QRect &place, QWidget *parent)
{
    // A raised inner bevel inside a lowered outer one.
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    panel->setGeometry(place);
    return panel;
}

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(260, 227);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(80, 198, 108, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TfrmAbout::Button1Click);

    Panel1 = bevelPanel("Panel1", QRect(0, 2, 260, 79), this);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(4, 4, 251, 70);
    // The banner is drawn from its picture when the box is first shown (showEvent): the box is
    // built at start but seldom opened, and rendering the picture costs more than the rest of
    // the box.

    Panel2 = bevelPanel("Panel2", QRect(0, 85, 260, 107), this);
    ScrollingCredits1 = new TScrollingCredits(Panel2);
    ScrollingCredits1->setObjectName(QStringLiteral("ScrollingCredits1"));
    ScrollingCredits1->setGeometry(4, 4, 251, 98);
    ScrollingCredits1->setCredits({
        QStringLiteral("Dorvant Zelmar"),
        QStringLiteral("Version 1.5"),
        QStringLiteral("Compiled  19.02.2003"),
        QString(),
        QStringLiteral("Idea, programming and design:"),
        QStringLiteral("The Zelmar author (Dorvant)"),
        QString(),
        QStringLiteral("Thanks for help:"),
        QStringLiteral("A helpful friend (Helper)"),
        QString(),
        QStringLiteral("Special thanks:"),
        QStringLiteral("Our university"),
        QStringLiteral("Hello to our student group, 2002-2003!"),
        QString(),
        QStringLiteral("Personaly:"),
        QStringLiteral("Everyone who tried Zelmar"),
    });
    QFont creditsFont(QStringLiteral("Tahoma"));
    creditsFont.setPixelSize(11);
    creditsFont.setStyleHint(QFont::SansSerif);
    ScrollingCredits1->setCreditsFont(creditsFont);
    ScrollingCredits1->setCreditsColor(Qt::white);
    ScrollingCredits1->setBackgroundColor(Qt::black);
    ScrollingCredits1->setBorderColor(Qt::black);
    ScrollingCredits1->setInterval(55);
    ScrollingCredits1->setAnimate(false);

    Button1->setFocus();
}

void TfrmAbout::Button1Click()
{
    close();
}

void TfrmAbout::FormShow()
{
    ScrollingCredits1->setAnimate(true);
}

void TfrmAbout::FormClose()
{
    ScrollingCredits1->setAnimate(false);
}

void TfrmAbout::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (m_firstShowing) {
            m_firstShowing = false;
            if (m_mainFrame.isValid()) {
                const QSize box = frameGeometry().size();
                move(std::max(0, m_mainFrame.x() + (m_mainFrame.width() - box.width()) / 2),
                     std::max(0, m_mainFrame.y() + (m_mainFrame.height() - box.height()) / 2));
            }
        }
        if (Image1->pixmap().isNull())
            Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/about-banner.svg")));
        FormShow();
        Button1->setFocus();
    }
    QDialog::showEvent(event);
}

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    // The box has no cancel button: Esc leaves it open.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAbout::placeOver(const QRect &mainFrame)
{
    m_mainFrame = mainFrame;
    move(mainFrame.x() + mainFrame.width() / 2 - LaterOffset.x(),
         mainFrame.y() + mainFrame.height() / 2 - LaterOffset.y());
}
