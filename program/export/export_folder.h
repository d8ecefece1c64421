#pragma once

// The folder an export writes its three data files into. An operator's files there are never
// replaced: a folder that holds one of the names already is refused.

#include <string>

#include "program/export/export_text.h"

namespace orvenda {

// The names of the files in the folder, those the loader's examples have.
inline constexpr const char* kExportedGroupFile = "groups.txt";
inline constexpr const char* kExportedUserFile = "users.txt";
inline constexpr const char* kExportedRelationshipFile = "relationships.txt";

// Makes `folder` (mode 0700) when it is missing. Raises a RunError, saying what to do, when it
// already holds a file of one of the names above, or cannot be made.
void PrepareExportFolder(const std::string& folder);

// Writes the three files into `folder`, each made new (never over a file that appeared since
// PrepareExportFolder) and saved to disk. Raises a RunError when one cannot be written whole,
// after removing the files it made: no half export is left.
void WriteExportFiles(const std::string& folder, const ExportText& text);

}  // namespace orvenda
