#include <clocale>
#include <cstdio>

#include "program/batch/batch_command.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Arguments make a batch run, decided before a window toolkit could take any for itself.
    if (argc > 1) return orvenda::batch::RunBatch(argc, argv);
    std::fputs(
        "Orvenda: the operator's window is not built yet, so there is nothing to open.\n"
        "Loads run from the command line: see 'orvenda --help'.\n",
        stderr);
    return 1;
}
