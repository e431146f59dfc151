// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QRect>

class QFrame;
class QLabel;
class QPushButton;
class TScrollingCredits;

/// The about box: a banner, the scrolling credits and an OK button. Created once at start and
/// only hidden between showings.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // Controls, in the form's field order.
    QPushButton *Button1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    TScrollingCredits *ScrollingCredits1 = nullptr;
    QFrame *Panel2 = nullptr;

    void Button1Click();
    void FormShow();
    void FormClose();

    /// Places the box for its next showing over the main window whose frame (in screen
    /// coordinates) is `mainFrame`. The first showing centres it on that window, each coordinate
    /// at least 0; every later one puts its top left corner 129 pixels left of and 100 pixels
    /// above the window's middle.
    void placeOver(const QRect &mainFrame);

    /// Every way of closing the box ends here: it stops the credits, then hides the box.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_firstShowing = true;
    QRect m_mainFrame;
};
