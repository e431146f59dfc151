// SPDX-License-Identifier: MIT
// The fake assembler of the tool-run benchmark: a program that ends at once, so that what is
// measured is the cost of starting and waiting for it.
int main()
{
    return 0;
}
