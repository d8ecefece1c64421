#pragma once

// The fields of each kind of data line, in line order.

#include <cstdint>
#include <string>
#include <vector>

#include "program/run/run_state.h"

namespace orvenda {

enum class FieldType : int32_t { Text = 0, Numeric = 1 };

struct FieldSpec {
    std::string name;
    FieldType type = FieldType::Text;
    // Recorded for reference only: the account database rejects a value that is too long.
    int16_t maxLength = 0;
    bool mandatory = false;
};

struct FileLayout {
    std::string name;
    std::vector<FieldSpec> fields;
    // Whether a line may hold more fields than `fields`, each described by `extraField`.
    bool allowExtra = false;
    FieldSpec extraField;
};

FileLayout GetFileLayout(FileKind kind);

}  // namespace orvenda
