#pragma once

// How batch mode names each kind of data file in its progress bars and its summary table.

#include "program/run/file_kind_label.h"

namespace orvenda::batch {

using orvenda::ContentsLabelOf;

}  // namespace orvenda::batch
