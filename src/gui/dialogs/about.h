// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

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

    /// True until the box has been shown once: that first showing centres it on the main window.
    bool centresOnFirstShow() const { return m_firstShowing; }

    /// Every way of closing the box ends here: it stops the credits, then hides the box.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void centreOnMainWindow();

    bool m_firstShowing = true;
};
