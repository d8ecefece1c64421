/*
 * Saves the settings and progress of a run as "key: value" lines and reads them back strictly.
 * JournalText writes the text and SaveRunJournal replaces the whole file with it, so a save never
 * edits in place. ReadRunJournal passes the file to JournalReader, which takes each line as a
 * setting or a data file and raises a RunError at the first line it cannot accept. Writer and
 * reader must change together: keys, word order and escaping have to match.
 */
#include "program/run/run_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <istream>
#include <limits>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/system/program_folder.h"
#include "program/run/program_file.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

constexpr std::string_view kWhat = "run journal";
// The reader compares this line exactly, so changing it makes journals already on disk unreadable.
constexpr std::string_view kFirstLine = "Orvenda run journal 1";
constexpr mode_t kJournalMode = 0600;
// The order follows FileKind, whose values count from 1, and the slots of RunJournal::files. The
// texts are both journal keys and the names FileKindName returns.
constexpr const char* kFileKeys[] = {"group file", "user file", "relationship file"};

// Names may hold any byte but a newline would end the line, so newlines and backslashes are
// written as \n and \\.
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // The backslash must be doubled too: otherwise a name holding a real backslash and "n"
        // would come back with a newline.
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

std::string JournalText(const RunJournal& journal) {
    std::ostringstream text;
    text << kFirstLine << '\n'
         << "state: " << (journal.complete ? "complete" : "interrupted") << '\n'
         << "target: " << (journal.target.domain ? "domain" : "machine") << '\n'
         << "name: " << Escaped(journal.target.name) << '\n'
         << "pdc: " << YesNo(journal.target.applyToPdc) << '\n'
         << "action: " << journal.action << '\n'
         << "passwords: " << journal.passwordOption << '\n'
         << "must change: " << YesNo(journal.mustChange) << '\n';
    for (std::size_t index = 0; index < journal.files.size(); ++index) {
        const JournalFile& file = journal.files[index];
        // ReadFile refuses an empty name, so an unused slot gets no line and stays at its defaults
        // when read back.
        if (file.name.empty()) continue;
        // The name goes last because it may contain spaces; the fields before it are split at
        // single spaces.
        text << kFileKeys[index] << ": " << file.size << ' ' << file.fingerprint << ' '
             << file.linesLoaded << ' ' << YesNo(file.loaded) << ' ' << Escaped(file.name) << '\n';
    }
    return text.str();
}

// Reads a journal's text; each fault raises the same refusal, naming the line.
class JournalReader {
  public:
    explicit JournalReader(std::string path) : path_(std::move(path)) {}

    RunJournal Read(std::istream& text) {
        std::string line;
        if (!std::getline(text, line) || line != kFirstLine) Fail(1);
        RunJournal journal;
        journal.target.applyToPdc = false;
        int lineNumber = 1;
        while (std::getline(text, line)) {
            ++lineNumber;
            // The first ": " ends the key, so a name such as "a: b" stays whole in the value.
            const auto colon = line.find(": ");
            if (colon == std::string::npos) Fail(lineNumber);
            const std::string_view key = std::string_view(line).substr(0, colon);
            // A view into `line`, usable only until the next getline overwrites it.
            value_ = std::string_view(line).substr(colon + 2);
            // A known setting with a bad value also returns false. ReadFile then finds no matching
            // key, and the line is refused just as an unknown key is.
            if (!ReadSetting(key, journal) && !ReadFile(key, journal)) Fail(lineNumber);
        }
        return journal;
    }

  private:
    [[noreturn]] void Fail(int lineNumber) const {
        throw RunError("The run journal '" + path_ + "' cannot be read (line " +
                       std::to_string(lineNumber) +
                       "). It is not the journal of an interrupted load: remove it and load the "
                       "files as a new run.");
    }

    // Numbers are held to the range of the known constants, so an action or password option
    // outside it is refused here and not carried into a resumed run.
    bool ReadSetting(std::string_view key, RunJournal& journal) {
        if (key == "state") return Choose(journal.complete, "complete", "interrupted");
        if (key == "target") return Choose(journal.target.domain, "domain", "machine");
        if (key == "name") return Unescape(journal.target.name);
        if (key == "pdc") return Choose(journal.target.applyToPdc, "yes", "no");
        if (key == "action") return Number(journal.action, kActionAddIgnoreExisting, kActionDelete);
        if (key == "passwords")
            return Number(journal.passwordOption, kPasswordNone, kPasswordStrong);
        if (key == "must change") return Choose(journal.mustChange, "yes", "no");
        return false;
    }

    bool ReadFile(std::string_view key, RunJournal& journal) {
        for (std::size_t index = 0; index < journal.files.size(); ++index) {
            if (key != kFileKeys[index]) continue;
            JournalFile& file = journal.files[index];
            // Each call consumes its part of value_, so the order is the file format. "120 ab12 7
            // no my list.txt" gives size 120, fingerprint "ab12", 7 lines loaded, not loaded, and
            // the name "my list.txt".
            return Number(file.size) && Word(file.fingerprint) && !file.fingerprint.empty() &&
                   Number(file.linesLoaded) && Choose(file.loaded, "yes", "no", true) &&
                   Unescape(file.name) && !file.name.empty();
        }
        return false;
    }

    // The next space-separated word of the value.
    bool Word(std::string& word) {
        const auto space = value_.find(' ');
        word = value_.substr(0, space);
        // Drops the word and its one space. Two spaces in a row therefore make the next word
        // empty, which is refused.
        value_.remove_prefix(space == std::string_view::npos ? value_.size() : space + 1);
        return !word.empty();
    }

    // Reads the next word as a decimal number within `lowest` and `highest`. The defaults refuse
    // negative values.
    template <typename Integer>
    bool Number(Integer& number, Integer lowest = 0,
                Integer highest = std::numeric_limits<Integer>::max()) {
        std::string word;
        if (!Word(word)) return false;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        // from_chars stops at the first character that is not a digit, so the end check is what
        // refuses "12x". A number too large for the type comes back as an error.
        return error == std::errc() && end == word.data() + word.size() && number >= lowest &&
               number <= highest;
    }

    // Compares the whole remaining value, or just its next word when `word` is true, as in a file
    // line where the name still follows. On a false return `value` has been overwritten and must
    // not be used.
    bool Choose(bool& value, std::string_view yes, std::string_view no, bool word = false) {
        std::string choice;
        if (word) {
            if (!Word(choice)) return false;
        } else {
            choice = value_;
        }
        value = choice == yes;
        return choice == yes || choice == no;
    }

    // Undoes Escaped on all that remains of value_. An escaped backslash is consumed as a pair, so
    // `a\\nb` yields a backslash and an "n", not a newline.
    bool Unescape(std::string& text) {
        text.clear();
        for (std::size_t i = 0; i < value_.size(); ++i) {
            if (value_[i] != '\\') {
                text += value_[i];
                continue;
            }
            // A lone backslash at the end has nothing to escape, so the text is refused.
            if (++i == value_.size()) return false;
            if (value_[i] == 'n') {
                text += '\n';
            } else if (value_[i] == '\\') {
                text += '\\';
            } else {
                return false;
            }
        }
        return true;
    }

    std::string path_;
    // The part of the current line's value not yet consumed; Word shortens it from the front.
    std::string_view value_;
};

}  // namespace

std::string_view FileKindName(FileKind kind) {
    return kFileKeys[static_cast<std::size_t>(kind) - 1];
}

// Slots without a file give an empty name, keeping each name at the position of its kind.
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
    // Only a missing journal gives nothing; one that exists but cannot be opened or parsed raises
    // a RunError.
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) return std::nullopt;
    const FileDescriptor file = OpenRegularFile(path, O_RDONLY, 0, kWhat);
    std::istringstream lines(ReadAll(file, path, kWhat));
    return JournalReader(path).Read(lines);
}

void SaveRunJournal(const RunJournal& journal) {
    ReplaceFile(RunJournalPath(), JournalText(journal), kJournalMode, kWhat);
}

}  // namespace orvenda
