/*
 * Builds the rules that a data line of each file kind is cut and checked against; group and user
 * lines have a fixed number of fields, while relationship lines may have more.
 */
#include "program/datafiles/file_layout.h"

namespace orvenda {
namespace {

FieldSpec Text(std::string name, int16_t maxLength, bool mandatory) {
    return {std::move(name), FieldType::Text, maxLength, mandatory};
}

}  // namespace

FileLayout GetFileLayout(FileKind kind) {
    switch (kind) {
        case FileKind::Group:
            return {
                "Group File", {Text("Name", 255, true), Text("Comment", 255, false)}, false, {}};
        case FileKind::User:
            return {
                "User File",
                {Text("Name", 20, true), Text("FullName", 255, false), Text("UserDesc", 255, false),
                 Text("HomeDir", 255, false), Text("HomeDirDrive", 2, false),
                 Text("LogonScript", 255, false), Text("Profile", 255, false)},
                false,
                {}};
        case FileKind::Relationship:
            break;
    }
    // Extra fields are mandatory too, so a relationship line that ends in a comma is invalid: its
    // last field is empty.
    return {"Relationship File",
            {Text("Item", 0, true), Text("Related To", 0, true)},
            true,
            Text("Also Related", 0, true)};
}

}  // namespace orvenda
