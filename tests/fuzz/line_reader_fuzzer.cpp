// The line reader on arbitrary bytes, as any kind of data file: every physical line is
// counted once, every line read is a directive or a data line with a complete outcome, and a
// UTF-16 or UTF-32 file is refused before its first line.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "program/datafiles/field_set.h"
#include "program/datafiles/file_layout.h"
#include "program/datafiles/line_reader.h"
#include "tests/fuzz/data_file_input.h"
#include "tests/fuzz/require.h"

namespace orvenda::fuzz {
namespace {

void ReadEveryLine(const DataFileInput& input, FileKind kind) {
    const FileLayout layout = GetFileLayout(kind);
    DataFile file(input.path());
    FieldSet fields;
    int32_t lineNumber = 0;
    if (input.IsWideEncoding()) {
        Require(RaisesRunError([&] { ReadDataLine(file, layout, fields, lineNumber); }),
                "a UTF-16 or UTF-32 file is refused");
        Require(lineNumber == 0, "no line of a UTF-16 or UTF-32 file is counted");
        return;
    }
    for (;;) {
        const int32_t before = lineNumber;
        const ReadResult result = ReadDataLine(file, layout, fields, lineNumber);
        if (result == ReadResult::EndOfFile) break;
        Require(lineNumber > before, "each line read moves the line number on");
        if (result == ReadResult::ValidData) {
            Require(fields.Count() >= layout.fields.size(), "a valid line has every field");
            Require(layout.allowExtra || fields.Count() == layout.fields.size(),
                    "a valid line of a fixed layout has no extra field");
            for (const auto& field : fields) {
                Require(field.name.has_value(), "every field of a valid line is named");
                Require(field.value.find(',') == std::string::npos,
                        "no field value holds a separator");
            }
        } else {
            Require(fields.Count() == 1, "a directive or an invalid line holds one text");
        }
    }
    Require(lineNumber == input.ExpectedLineCount(), "every physical line is counted once");
    Require(file.AtEnd(), "the end of the file stays the end");
}

}  // namespace
}  // namespace orvenda::fuzz

// Input: a byte that picks the kind of file, then the file as DataFileInput takes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace orvenda;
    if (size < 1) return 0;
    const FileKind kind = kAllFileKinds[data[0] % std::size(kAllFileKinds)];
    fuzz::ReadEveryLine(fuzz::DataFileInput(std::span(data + 1, size - 1)), kind);
    return 0;
}
