// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class Prompts;

/// The options dialog: tool paths, switches and run options for the whole run. Created once at
/// start, after the main window, and only hidden between showings.
class TfrmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmOptions(Prompts &prompts, QWidget *parent = nullptr);

private:
    Prompts &m_prompts;
};
