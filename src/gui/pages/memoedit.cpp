// SPDX-License-Identifier: MIT
#include "memoedit.h"

#include "gui/pages/memotext.h"

#include <QMimeData>

QMimeData *MemoEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(memoSelection(this));
    return data;
}
