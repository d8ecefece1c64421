// The field parser on arbitrary bytes, against each kind's layout: it either names every field
// or gives one message, and the values are the line's own text between its commas.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "program/datafiles/field_set.h"
#include "program/datafiles/file_layout.h"
#include "program/datafiles/line_reader.h"
#include "tests/fuzz/require.h"

namespace orvenda::fuzz {
namespace {

void Parse(std::string_view line, FileKind kind) {
    const FileLayout layout = GetFileLayout(kind);
    FieldSet fields;
    if (!ParseFields(line, layout, fields)) {
        Require(fields.Count() == 1, "a refused line gives one message");
        Require(!fields.begin()->name.has_value(), "the message has no field name");
        return;
    }
    Require(fields.Count() >= layout.fields.size(), "an accepted line has every field");
    Require(fields.Count() <= static_cast<std::size_t>(kMaxFieldsPerLine),
            "an accepted line has no more fields than a line can hold");
    for (const auto& field : fields) {
        Require(field.value.find(',') == std::string::npos, "no value holds a separator");
        Require(line.find(field.value) != std::string_view::npos,
                "every value is text of the line");
    }
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldSpec& spec = layout.fields[i];
        Require(!spec.mandatory || !fields.Value(spec.name).empty(),
                "an accepted line has every mandatory value");
    }
}

}  // namespace
}  // namespace orvenda::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    for (const orvenda::FileKind kind : orvenda::kAllFileKinds) orvenda::fuzz::Parse(line, kind);
    return 0;
}
