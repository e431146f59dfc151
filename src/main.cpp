// SPDX-License-Identifier: MIT
#include "gui/app/startup.h"

// Passes the process arguments on and returns runZelmar's result as the exit code.
int main(int argc, char **argv)
{
    return runZelmar(argc, argv);
}
