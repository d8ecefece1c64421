#pragma once

// How batch mode names each kind of data file in its progress bars and its summary table.

#include <string_view>

#include "program/run/run_state.h"

namespace orvenda::batch {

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

}  // namespace orvenda::batch
