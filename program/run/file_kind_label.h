#pragma once

// How the program names what each kind of data file holds, in batch mode's progress bars and
// summary table and in a preview's report.

#include <string_view>

#include "program/run/run_state.h"

namespace orvenda {

inline std::string_view ContentsLabelOf(FileKind kind) {
    switch (kind) {
        case FileKind::Group:
            return "Groups";
        case FileKind::User:
            return "Users";
        case FileKind::Relationship:
            break;
    }
    return "Relationships";
}

}  // namespace orvenda
