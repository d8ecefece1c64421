#pragma once

// What all three kinds of data file share: how a line is trimmed and classified, and the
// directive words each kind accepts.

#include <string>
#include <string_view>

#include "program/datafiles/data_file.h"
#include "program/run/run_state.h"

namespace orvenda {

inline constexpr char kFieldSeparator = ',';

// Removes leading and trailing space characters; tabs and other white space stay.
// Inline, like ClassifyLine: both run once per line of every data file.
inline std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

enum class LineClass { Blank, Comment, Directive, Data };

// Classifies a trimmed line.
inline LineClass ClassifyLine(std::string_view trimmedLine) {
    if (trimmedLine.empty()) return LineClass::Blank;
    if (trimmedLine.front() != '#') return LineClass::Data;
    return trimmedLine.starts_with("##") ? LineClass::Comment : LineClass::Directive;
}

// Reads the next line of `file`, counts it in `lineCounter` and trims its spaces. Returns
// false at the end of the file.
inline bool ReadTrimmedLine(DataFile& file, int32_t& lineCounter, std::string_view& line) {
    if (!file.ReadLine(line)) return false;
    CountLine(lineCounter, file);
    line = TrimSpaces(line);
    return true;
}

// True when `line` holds a NUL byte, which would end any name or value cut from it early.
inline bool HoldsNul(std::string_view line) { return line.find('\0') != std::string_view::npos; }

// Why a data line that holds a NUL byte is invalid.
inline constexpr std::string_view kLineHoldsNulMessage =
    "Invalid data - the line holds a NUL character (byte 0), which no name or value may contain.";

// Why a line longer than kMaxLineBytes is invalid, whatever it holds.
std::string LineTooLongMessage();

// The word of a trimmed directive line: the text after "#", trimmed and in upper case.
std::string DirectiveWord(std::string_view trimmedDirectiveLine);

// True when the directive line's word is not accepted in files of `kind`.
bool IsUnsupportedDirective(FileKind kind, std::string_view trimmedDirectiveLine);

inline constexpr std::string_view kDirectiveGlobal = "GLOBAL";
inline constexpr std::string_view kDirectiveLocal = "LOCAL";
inline constexpr std::string_view kDirectiveUserInGroups = "USER_IN_GROUPS";
inline constexpr std::string_view kDirectiveGroupHasUsers = "GROUP_HAS_USERS";
inline constexpr std::string_view kDirectiveGroupInGroups = "GROUP_IN_GROUPS";
inline constexpr std::string_view kDirectiveGroupHasGroups = "GROUP_HAS_GROUPS";

// Directive state of the group and relationship files, restarted for every file.
enum class GroupType { Global, Local };
enum class RelationshipMode { UserInGroups, GroupHasUsers, GroupInGroups, GroupHasGroups };

}  // namespace orvenda
