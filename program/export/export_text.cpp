#include "program/export/export_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "program/datafiles/data_format.h"

namespace orvenda {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Members per relationship line: a line stays short enough to read and far below the reader's
// limit on fields.
constexpr std::size_t kMembersPerLine = 100;

// Why `value` cannot be a field of a data line, or nothing when it can: the reader cuts at
// every comma, quoted or not, and a line ends at CR or LF.
std::optional<std::string> Unrepresentable(std::string_view value) {
    if (value.find(kFieldSeparator) != std::string_view::npos) return "a comma";
    if (value.find_first_of("\r\n") != std::string_view::npos) return "a line break";
    return std::nullopt;
}

// `value` as a field that reads back as `value`: quoted when the reader would trim its spaces,
// strip its own outer quotes, or (first on a line) take it for a comment or a directive.
std::string Field(std::string_view value, bool firstOnLine) {
    const bool quoted = TrimSpaces(value).size() != value.size() ||
                        (value.size() >= 2 && value.front() == '"' && value.back() == '"') ||
                        (firstOnLine && value.starts_with('#'));
    if (!quoted) return std::string(value);
    std::string field;
    field.reserve(value.size() + 2);
    field.append(1, '"').append(value).append(1, '"');
    return field;
}

// A name as a comment shows it: on one line.
std::string Shown(std::string text) {
    std::ranges::replace_if(
        text, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return "'" + text + "'";
}

class FileText {
  public:
    explicit FileText(std::string& text) : text_(text) {}

    void Line(std::string_view line) { text_.append(line).append(kLineEnd); }
    void Comment(std::string_view text) { Line("## " + std::string(text)); }

    // A data line of `values`, or nothing and the reason in `leftOut` when one of them cannot
    // be written; `what` names the line's account there.
    bool DataLine(const std::vector<std::string_view>& values, const std::string& what,
                  std::vector<std::string>& leftOut) {
        for (const std::string_view value : values) {
            if (!Writable(value, what, leftOut)) return false;
        }
        std::string line;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) line += kFieldSeparator;
            line += Field(values[i], i == 0);
        }
        Line(line);
        return true;
    }

    // Whether `value` can be a field; else why not, in `leftOut` and as a comment.
    bool Writable(std::string_view value, const std::string& what,
                  std::vector<std::string>& leftOut) {
        const auto reason = Unrepresentable(value);
        if (!reason) return true;
        LeftOut("Left out " + what + ": " + Shown(std::string(value)) + " holds " + *reason +
                    ", which a data file cannot hold.",
                leftOut);
        return false;
    }

    // `sentence` into `leftOut` and as a comment.
    void LeftOut(std::string sentence, std::vector<std::string>& leftOut) {
        Comment(sentence);
        leftOut.push_back(std::move(sentence));
    }

  private:
    std::string& text_;
};

void WriteGroups(const std::vector<ExportedGroup>& groups, std::string_view directive,
                 std::string_view kind, ExportText& text, int64_t& count) {
    FileText file(text.groups);
    file.Line(directive);
    for (const ExportedGroup& group : groups) {
        if (!group.exported) continue;
        const std::string what = std::string(kind) + " " + Shown(group.name);
        if (file.DataLine({group.name, group.comment}, what, text.leftOut)) ++count;
    }
}

void WriteUsers(const std::vector<ExportedUser>& users, ExportText& text) {
    FileText file(text.users);
    for (const ExportedUser& user : users) {
        std::vector<std::string_view> values{user.name};
        values.insert(values.end(), user.fields.begin(), user.fields.end());
        if (file.DataLine(values, "user " + Shown(user.name), text.leftOut)) ++text.userCount;
    }
}

// Each group with its members, under `#GROUP_HAS_USERS` (a local group's members may be
// global groups and well-known principals too, which that mode takes as well).
void WriteMembers(const std::vector<ExportedGroup>& groups, std::string_view groupType,
                  std::string_view kind, ExportText& text) {
    FileText file(text.relationships);
    file.Line(groupType);
    file.Line("#GROUP_HAS_USERS");
    // The built-in groups whose members the target does not list, said once for all of them.
    std::string unreadBuiltIn;
    std::string unreadBuiltInReason;
    for (const ExportedGroup& group : groups) {
        const std::string what = std::string(kind) + " " + Shown(group.name);
        if (!group.membersUnread.empty() && !group.exported) {
            unreadBuiltIn += (unreadBuiltIn.empty() ? "" : ", ") + Shown(group.name);
            unreadBuiltInReason = group.membersUnread;
            continue;
        }
        if (!group.membersUnread.empty()) {
            file.LeftOut("Left out the members of " + what + ": the target does not list them (" +
                             group.membersUnread + "). Add them by hand.",
                         text.leftOut);
            continue;
        }
        std::vector<std::string_view> members;
        for (const std::string& member : group.members) {
            if (file.Writable(member, "the membership of " + Shown(member) + " in " + what,
                              text.leftOut)) {
                members.push_back(member);
            }
        }
        for (std::size_t first = 0; first < members.size(); first += kMembersPerLine) {
            const std::size_t end = std::min(members.size(), first + kMembersPerLine);
            std::vector<std::string_view> values{group.name};
            values.insert(values.end(), members.begin() + static_cast<std::ptrdiff_t>(first),
                          members.begin() + static_cast<std::ptrdiff_t>(end));
            if (file.DataLine(values, "the members of " + what, text.leftOut)) {
                text.membershipCount += static_cast<int64_t>(end - first);
            }
        }
    }
    if (!unreadBuiltIn.empty()) {
        file.LeftOut("Left out the members of the built-in " + std::string(kind) + "s " +
                         unreadBuiltIn + ": the target does not list them (" + unreadBuiltInReason +
                         "). Add the members of your own by hand.",
                     text.leftOut);
    }
}

}  // namespace

ExportText ExportTextOf(const TargetAccounts& accounts) {
    ExportText text;
    WriteGroups(accounts.globalGroups, "#GLOBAL", "global group", text, text.globalGroupCount);
    WriteGroups(accounts.localGroups, "#LOCAL", "local group", text, text.localGroupCount);
    WriteUsers(accounts.users, text);
    WriteMembers(accounts.globalGroups, "#GLOBAL", "global group", text);
    WriteMembers(accounts.localGroups, "#LOCAL", "local group", text);
    return text;
}

}  // namespace orvenda
