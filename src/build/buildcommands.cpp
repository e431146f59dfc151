// SPDX-License-Identifier: MIT
#include "app/mainform.h"

// Defines two TMainForm methods with empty bodies: calling them changes nothing.
void TMainForm::BitBtn3Click() {}
void TMainForm::BitBtn4Click() {}
