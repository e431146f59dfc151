// SPDX-License-Identifier: MIT
#include "options.h"

// Names the dialog and keeps a reference to prompts, which must outlive it.
TfrmOptions::TfrmOptions(Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmOptions"));
}
