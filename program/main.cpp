#include <clocale>

#include "program/batch/batch_command.h"
#include "program/ui/run_window_app.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Arguments make a batch run, decided before a window toolkit could take any for itself.
    if (argc > 1) return orvenda::batch::RunBatch(argc, argv);
    return orvenda::ui::RunWindowApp(argc, argv);
}
