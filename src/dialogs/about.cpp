// SPDX-License-Identifier: MIT
#include "about.h"

// Builds a dialog that is given only its object name.
TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
}
