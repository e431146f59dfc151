// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

/// The about box.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);
};
