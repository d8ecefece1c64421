#include "program/load/run_journal.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/system/program_folder.h"
#include "program/datafiles/content_seal.h"
#include "program/run/program_file.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

constexpr std::string_view kWhat = "run journal";
// Journals of an earlier format are refused as unreadable: they carry no digest.
constexpr std::string_view kFirstLine = "Orvenda run journal 3";
constexpr std::string_view kCheckKey = "check";
constexpr mode_t kJournalMode = 0600;
constexpr const char* kFileKeys[] = {"group file", "user file", "relationship file"};
constexpr const char* kHeldKeys[] = {"held group file", "held user file", "held relationship file"};
constexpr std::string_view kAwaitedKey = "awaited";

// Names may hold any byte but a newline would end the line, so newlines and backslashes are
// written as \n and \\.
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// The line that ends a journal: a digest of every line before it, which any damage fails.
std::string CheckLine(std::string_view content) {
    return std::string(kCheckKey) + ": " + Sha256Hex(content) + "\n";
}

std::string JournalText(const RunJournal& journal) {
    std::ostringstream text;
    text << kFirstLine << '\n'
         << "state: " << (journal.complete ? "complete" : "interrupted") << '\n'
         << "target: " << (journal.target.domain ? "domain" : "machine") << '\n'
         << "name: " << Escaped(journal.target.name) << '\n'
         << "pdc: " << YesNo(journal.target.applyToPdc) << '\n';
    // Only where it holds, so that a journal of any other load reads as it always has.
    if (journal.target.spread) text << "spread: yes\n";
    text << "action: " << journal.action << '\n'
         << "passwords: " << journal.passwordOption << '\n'
         << "must change: " << YesNo(journal.mustChange) << '\n'
         << "server: " << Escaped(journal.server) << '\n';
    for (std::size_t index = 0; index < journal.files.size(); ++index) {
        const JournalFile& file = journal.files[index];
        if (file.name.empty()) continue;
        text << kFileKeys[index] << ": " << file.size << ' ' << file.fingerprint << ' '
             << file.linesLoaded << ' ' << file.lines << ' ' << file.failures << ' '
             << YesNo(file.loaded) << ' ' << Escaped(file.name) << '\n';
    }
    if (!journal.awaitedServer.empty()) {
        text << kAwaitedKey << ": " << Escaped(journal.awaitedServer) << '\n';
    }
    for (std::size_t index = 0; index < journal.files.size(); ++index) {
        const std::vector<int32_t>& held = journal.files[index].heldLines;
        if (held.empty()) continue;
        text << kHeldKeys[index] << ':';
        for (const int32_t line : held) text << ' ' << line;
        text << '\n';
    }
    const std::string content = text.str();
    return content + CheckLine(content);
}

// Reads a journal's text: its lines in the order they are written, every setting and at least
// one file, each value in its range, the digest last; each fault raises the same refusal,
// naming the line.
class JournalReader {
  public:
    JournalReader(std::string path, std::string_view text) : path_(std::move(path)), text_(text) {}

    RunJournal Read() {
        if (NextLine() != kFirstLine) Fail();
        VerifyCheckLine();
        RunJournal journal;
        Setting("state", [&] { return Choose(journal.complete, "complete", "interrupted"); });
        Setting("target", [&] { return Choose(journal.target.domain, "domain", "machine"); });
        Setting("name", [&] { return Unescape(journal.target.name); });
        Setting("pdc", [&] { return Choose(journal.target.applyToPdc, "yes", "no"); });
        if (NextKeyIs("spread"))
            Setting("spread", [&] { return Choose(journal.target.spread, "yes", "no"); });
        Setting("action",
                [&] { return Number(journal.action, kActionAddIgnoreExisting, kActionDelete); });
        Setting("passwords",
                [&] { return Number(journal.passwordOption, kPasswordNone, kPasswordStrong); });
        Setting("must change", [&] { return Choose(journal.mustChange, "yes", "no"); });
        Setting("server", [&] { return Unescape(journal.server); });
        bool anyFile = false;
        for (std::size_t index = 0; index < journal.files.size(); ++index) {
            if (!NextKeyIs(kFileKeys[index])) continue;
            Setting(kFileKeys[index], [&] { return ReadFile(journal.files[index]); });
            anyFile = true;
        }
        if (!anyFile) Fail(lineNumber_ + 1);
        ReadHeldLines(journal);
        if (!NextKeyIs(kCheckKey)) Fail(lineNumber_ + 1);
        return journal;
    }

  private:
    [[noreturn]] void Fail(int lineNumber) const {
        throw RunError("The run journal '" + path_ + "' cannot be read (line " +
                       std::to_string(lineNumber) +
                       "). It is not the journal of an interrupted load: remove it and load the "
                       "files as a new run.");
    }
    [[noreturn]] void Fail() const { Fail(lineNumber_); }

    // The next line, without its line end; a line without one is the journal cut short.
    std::string_view NextLine() {
        ++lineNumber_;
        const auto end = text_.find('\n', at_);
        if (end == std::string_view::npos) Fail();
        const std::string_view line = text_.substr(at_, end - at_);
        at_ = end + 1;
        return line;
    }

    // The last line must be the digest of every line before it.
    void VerifyCheckLine() const {
        const auto lastStart = text_.size() < 2 ? 0 : text_.rfind('\n', text_.size() - 2) + 1;
        const std::string_view content = text_.substr(0, lastStart);
        if (text_.substr(lastStart) != CheckLine(content)) {
            Fail(static_cast<int>(std::ranges::count(content, '\n')) + 1);
        }
    }

    bool NextKeyIs(std::string_view key) const {
        const std::string_view rest = text_.substr(at_);
        return rest.starts_with(key) && rest.substr(key.size()).starts_with(": ");
    }

    // The next line is `key: value`, and `readValue` reads all of the value.
    template <typename ReadValue>
    void Setting(std::string_view key, ReadValue readValue) {
        if (!NextKeyIs(key)) Fail(lineNumber_ + 1);
        value_ = NextLine().substr(key.size() + 2);
        if (!readValue() || !value_.empty()) Fail();
    }

    // The controller awaited and the lines held for it, file by file: rising line numbers
    // within the lines loaded, and none without the controller.
    void ReadHeldLines(RunJournal& journal) {
        if (NextKeyIs(kAwaitedKey)) {
            Setting(kAwaitedKey, [&] { return Unescape(journal.awaitedServer); });
        }
        for (std::size_t index = 0; index < journal.files.size(); ++index) {
            if (!NextKeyIs(kHeldKeys[index])) continue;
            JournalFile& file = journal.files[index];
            if (journal.awaitedServer.empty() || file.name.empty()) Fail(lineNumber_ + 1);
            Setting(kHeldKeys[index], [&] {
                int32_t line = 0;
                while (!value_.empty()) {
                    if (!Number(line, file.heldLines.empty() ? 1 : file.heldLines.back() + 1,
                                file.linesLoaded)) {
                        return false;
                    }
                    file.heldLines.push_back(line);
                }
                return !file.heldLines.empty();
            });
        }
    }

    bool ReadFile(JournalFile& file) {
        constexpr std::size_t kFingerprintDigits = 64;
        return Number(file.size) && Word(file.fingerprint) &&
               file.fingerprint.size() == kFingerprintDigits &&
               file.fingerprint.find_first_not_of("0123456789abcdef") == std::string::npos &&
               Number(file.linesLoaded) && Number(file.lines, file.linesLoaded) &&
               Number(file.failures, 0, file.linesLoaded) && Choose(file.loaded, "yes", "no") &&
               Unescape(file.name) && !file.name.empty();
    }

    // The next space-separated word of the value.
    bool Word(std::string& word) {
        const auto space = value_.find(' ');
        word = value_.substr(0, space);
        value_.remove_prefix(space == std::string_view::npos ? value_.size() : space + 1);
        return !word.empty();
    }

    template <typename Integer>
    bool Number(Integer& number, Integer lowest = 0,
                Integer highest = std::numeric_limits<Integer>::max()) {
        std::string word;
        if (!Word(word)) return false;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        return error == std::errc() && end == word.data() + word.size() && number >= lowest &&
               number <= highest;
    }

    bool Choose(bool& value, std::string_view yes, std::string_view no) {
        std::string choice;
        if (!Word(choice)) return false;
        value = choice == yes;
        return choice == yes || choice == no;
    }

    // The rest of the value, unescaped.
    bool Unescape(std::string& text) {
        text.clear();
        for (std::size_t i = 0; i < value_.size(); ++i) {
            if (value_[i] != '\\') {
                text += value_[i];
                continue;
            }
            if (++i == value_.size()) return false;
            if (value_[i] == 'n') {
                text += '\n';
            } else if (value_[i] == '\\') {
                text += '\\';
            } else {
                return false;
            }
        }
        value_ = {};
        return true;
    }

    std::string path_;
    std::string_view text_;
    std::size_t at_ = 0;  // where the next line starts
    int lineNumber_ = 0;  // of the line read last
    std::string_view value_;
};

}  // namespace

std::string_view FileKindName(FileKind kind) {
    return kFileKeys[static_cast<std::size_t>(kind) - 1];
}

DataFileNames FileNamesOf(const RunJournal& journal) {
    DataFileNames names;
    for (std::size_t index = 0; index < names.size(); ++index) {
        names[index] = journal.files[index].name;
    }
    return names;
}

std::string RunJournalPath() { return platform::system::StateFolder() + "/" + kJournalFileName; }

std::optional<RunJournal> ReadRunJournal() {
    const std::string path = RunJournalPath();
    const std::optional<std::string> text = ReadFileIfThere(path, kWhat);
    if (!text) return std::nullopt;
    return JournalReader(path, *text).Read();
}

void SaveRunJournal(const RunJournal& journal) {
    ReplaceFile(RunJournalPath(), JournalText(journal), kJournalMode, kWhat);
}

}  // namespace orvenda
