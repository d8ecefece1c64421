#include "tests/batch/program_copy.h"

#include <filesystem>

#include "platform/system/program_folder.h"

namespace orvenda::testing {

ProgramCopy::ProgramCopy() : program_(folder_.PathOf("orvenda")) {
    // The test programs are built into the program folder, beside orvenda and its library.
    const std::filesystem::path built(platform::system::ProgramFolder());
    for (const char* name : {"orvenda", "orvenda-spread-worker", "libhalvern.so"}) {
        std::filesystem::copy_file(built / name, folder_.PathOf(name));
    }
}

}  // namespace orvenda::testing
