#pragma once

// Reads the meaningful lines of a data file one at a time, cutting each data line into the
// fields of its kind's layout and checking them.

#include <cstdint>
#include <string_view>

#include "program/datafiles/data_file.h"
#include "program/datafiles/field_set.h"
#include "program/datafiles/file_layout.h"
#include "program/datafiles/line_limits.h"

namespace orvenda {

enum class ReadResult : int32_t { EndOfFile = 0, Directive = 1, ValidData = 2, InvalidData = 3 };

// Cuts `line` at every comma, trims each field and removes one pair of enclosing double
// quotes, then checks the fields against `layout`. A line that holds a NUL byte is refused
// whole. On success `fields` holds every value
// under its field's name; otherwise it holds the message as its only, unnamed value.
bool ParseFields(std::string_view line, const FileLayout& layout, FieldSet& fields);

// Passes over blank and comment lines and returns the next directive (its word in `fields`)
// or data line (its fields, or the validation message). A line longer than any valid line is
// invalid, whatever it holds. `lineNumber` counts every physical
// line read from the file. `lineText`, when given, gets a data line's text as read, trimmed of
// spaces (valid until the next read); the empty text for a line too long to be held whole,
// which pre-processing refuses before any load.
ReadResult ReadDataLine(DataFile& file, const FileLayout& layout, FieldSet& fields,
                        int32_t& lineNumber, std::string_view* lineText = nullptr);

}  // namespace orvenda
