// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

/// Spin buttons attached to a text field: each step writes the new position into the field.
/// A step starts from the number the field holds when it holds one, else from the last
/// position; the position stays within Min..Max (no wrap-around).
class TUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit TUpDown(QWidget *parent = nullptr);

    int Min = 0;
    int Max = 100;
    int Increment = 1;

    int position() const { return m_position; }
    void setPosition(int position);
    /// The field it writes into; its up and down arrow keys step as well.
    void setAssociate(QLineEdit *edit);
    QLineEdit *associate() const { return m_associate; }

    /// One click on an arrow: +1 for up, -1 for down.
    void step(int direction);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_associate = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_position = 0;
};
