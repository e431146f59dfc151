// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/textsearch.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

/// The bar above a page's text for finding, replacing and going to a line: its fields, options,
/// buttons and a line that says what the last step found. It does no searching itself; it asks
/// for each step with a signal. Enter in the find field finds the next match (Shift+Enter the
/// previous), in the replace field replaces, in the line field goes; Escape closes the bar.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { Find, Replace, GoToLine };

    explicit FindBar(QWidget *parent = nullptr);

    /// Shows the rows of `mode`, and with `takeFocus` puts the keyboard into its first field, its
    /// text selected.
    void open(Mode mode, bool takeFocus = true);
    Mode mode() const { return m_mode; }

    QString findText() const;
    void setFindText(const QString &text);
    QString replaceText() const;
    QString lineText() const;
    SearchOptions options() const;
    bool inSelection() const;
    /// Ticks or clears "В выделенном" without asking for a selection.
    void setInSelection(bool on);

    /// The line under the fields: what the last step found, or why it did nothing.
    void setStatus(const QString &text);
    QString status() const;

signals:
    void findNextRequested();
    void findPreviousRequested();
    void replaceRequested();
    void replaceAllRequested();
    void goToLineRequested();
    /// "В выделенном" was ticked or cleared by the user.
    void inSelectionToggled(bool on);
    void closeRequested();
    /// The bar itself was hidden, by whatever means (not only the page it stands on).
    void closed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showRows(Mode mode);

    Mode m_mode = Mode::Find;
    QLabel *m_findLabel;
    QLineEdit *m_find;
    QPushButton *m_next;
    QPushButton *m_previous;
    QLabel *m_replaceLabel;
    QLineEdit *m_replace;
    QPushButton *m_replaceOne;
    QPushButton *m_replaceAll;
    QLabel *m_lineLabel;
    QLineEdit *m_line;
    QPushButton *m_go;
    QCheckBox *m_case;
    QCheckBox *m_word;
    QCheckBox *m_selection;
    QLabel *m_status;
    QToolButton *m_close;
};
