// Pre-processing on arbitrary files, as any kind of data file: the whole file is read, every
// physical line counted, and no more items than lines; a UTF-16 or UTF-32 file is refused.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "program/datafiles/preprocess.h"
#include "tests/fuzz/data_file_input.h"
#include "tests/fuzz/require.h"

// Input: a byte that picks the kind of file, then the file as DataFileInput takes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace orvenda;
    if (size < 1) return 0;
    const FileKind kind = kAllFileKinds[data[0] % std::size(kAllFileKinds)];
    const fuzz::DataFileInput input(std::span(data + 1, size - 1));
    int32_t lines = -1;
    int32_t items = -1;
    if (input.IsWideEncoding()) {
        fuzz::Require(
            fuzz::RaisesRunError([&] { PreprocessFile(kind, input.path(), lines, items); }),
            "a UTF-16 or UTF-32 file is refused");
        return 0;
    }
    PreprocessFile(kind, input.path(), lines, items);
    fuzz::Require(lines == input.ExpectedLineCount(), "every physical line is counted once");
    fuzz::Require(items >= 0 && items <= lines, "no more items than lines");
    return 0;
}
