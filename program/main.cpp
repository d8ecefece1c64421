#include <clocale>
#include <cstdio>

int main() {
    std::setlocale(LC_ALL, "");
    std::fputs(
        "Orvenda: the operator's window is not built yet, so there is nothing to start.\n"
        "The run engine (run log, data-file checks) is built and tested: see the README.\n",
        stderr);
    return 1;
}
