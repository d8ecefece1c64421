/*
 * Turns the argument list into BatchOptions, or into the first usage error found. A table gives
 * each option its name, the form of its value and a function that stores the value; the parser
 * walks the arguments, finds the table row, and marks the option as given. Once all arguments are
 * read, those marks drive the checks between options, because a stored value cannot tell a default
 * from the same value typed by the user. Defaults are set before the walk, and the target of a
 * resumed load is set after it. Messages come without a final newline, which the caller adds.
 */
#include "program/batch/batch_options.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <utility>

#include "program/batch/batch_help.h"
#include "program/datafiles/data_format.h"
#include "program/run/run_state.h"

namespace orvenda::batch {
namespace {

// A word of the command line and the code it stands for. The code is a plain integer so that one
// lookup serves integer settings and enumerations alike.
struct Choice {
    std::string_view word;
    int32_t code;
};

constexpr Choice kActions[] = {{"add-ignore", kActionAddIgnoreExisting},
                               {"add-update", kActionAddUpdateExisting},
                               {"delete", kActionDelete}};

constexpr Choice kPasswordOptions[] = {{"none", kPasswordNone},
                                       {"username", kPasswordUserName},
                                       {"random", kPasswordRandom},
                                       {"strong", kPasswordStrong}};

constexpr Choice kPasswordFormats[] = {
    {"userpass", static_cast<int32_t>(PasswordCopyFormat::UserPass)},
    {"chpasswd", static_cast<int32_t>(PasswordCopyFormat::Chpasswd)}};

// An hour: a controller that takes longer to come back is dead for a load.
constexpr int32_t kLongestTargetWait = 3600;

// The match is exact and minds case: "delete" is found, "Delete" is not. When no word matches,
// `code` keeps its value and the false becomes a usage error that lists the accepted words.
template <std::size_t N>
bool Choose(const Choice (&choices)[N], std::string_view word, int32_t& code) {
    const auto* choice = std::find_if(std::begin(choices), std::end(choices),
                                      [word](const Choice& c) { return c.word == word; });
    if (choice == std::end(choices)) return false;
    code = choice->code;
    return true;
}

// --help outranks --version, and both outrank the commands, wherever they stand.
void Raise(Command& command, Command to) { command = std::max(command, to); }

// The window trims the file boxes before a run reads them.
std::string TrimmedFileName(std::string_view name) { return std::string(TrimSpaces(name)); }

// Messages and the completion text name the run's files by their full paths.
std::string AbsolutePath(std::string_view name) {
    // With an error code the call reports a failure instead of throwing; the name is then used as
    // it was typed.
    std::error_code noCurrentFolder;
    const std::filesystem::path path = std::filesystem::absolute(name, noCurrentFolder);
    if (noCurrentFolder) return std::string(name);
    // Normalizing works on the text alone and follows no symbolic links. In /home, "logs/../out/"
    // becomes "/home/out/", and the loop below takes off the last slash; its size test keeps "/"
    // itself whole.
    std::string absolute = path.lexically_normal().string();
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    return absolute;
}

// One row of the option table. `apply` is a plain function pointer, so its lambdas can capture
// nothing and reach the options through their parameter.
struct OptionSpec {
    std::string_view name;
    std::string_view valueForm;  // empty for a switch
    // False when the option does not take this value.
    bool (*apply)(BatchOptions& options, std::string_view value);
};

// A row's position is also its bit in the parser's `given` set. Rows are found by name, so their
// order carries no meaning, and a new row makes the set grow by itself.
constexpr OptionSpec kOptionSpecs[] = {
    {"--machine", "NAME",
     [](BatchOptions& o, std::string_view name) {
         // The domain flag is left alone: it starts as false, and --machine cannot be combined
         // with --domain, which sets it.
         o.target.name = name;
         return true;
     }},
    {"--domain", "NAME",
     [](BatchOptions& o, std::string_view name) {
         o.target.domain = true;
         o.target.name = name;
         return true;
     }},
    {"--no-pdc", "",
     [](BatchOptions& o, std::string_view) {
         o.target.applyToPdc = false;
         return true;
     }},
    {"--spread", "",
     [](BatchOptions& o, std::string_view) {
         o.target.spread = true;
         return true;
     }},
    {"--groups", "FILE",
     [](BatchOptions& o, std::string_view file) {
         // Trimmed before the standard input check, so " - " counts as "-" there.
         o.settings.groupFile = TrimmedFileName(file);
         return true;
     }},
    {"--users", "FILE",
     [](BatchOptions& o, std::string_view file) {
         o.settings.userFile = TrimmedFileName(file);
         return true;
     }},
    {"--relationships", "FILE",
     [](BatchOptions& o, std::string_view file) {
         o.settings.relationshipFile = TrimmedFileName(file);
         return true;
     }},
    {"--action", "add-ignore|add-update|delete",
     [](BatchOptions& o, std::string_view word) {
         return Choose(kActions, word, o.settings.action);
     }},
    {"--passwords", "none|username|random|strong",
     [](BatchOptions& o, std::string_view word) {
         return Choose(kPasswordOptions, word, o.settings.passwordOption);
     }},
    {"--passwords-out", "FILE",
     [](BatchOptions& o, std::string_view file) {
         // The test below looks at the value as typed, not at the path made from it:
         // "--passwords-out=" is refused for its empty value.
         o.passwordsOut = AbsolutePath(file);
         return !file.empty();
     }},
    {"--passwords-format", "userpass|chpasswd",
     [](BatchOptions& o, std::string_view word) {
         // Choose writes an integer, so the word's code lands here first and is cast to the
         // enumeration once it is known to be valid.
         int32_t format = 0;
         if (!Choose(kPasswordFormats, word, format)) return false;
         o.passwordsFormat = static_cast<PasswordCopyFormat>(format);
         return true;
     }},
    {"--no-must-change", "",
     [](BatchOptions& o, std::string_view) {
         o.settings.mustChange = false;
         return true;
     }},
    {"--no-pause", "",
     [](BatchOptions& o, std::string_view) {
         o.settings.pauses = false;
         return true;
     }},
    {"--dc-wait", "SECONDS",
     [](BatchOptions& o, std::string_view seconds) {
         // The number must fill the whole value: "30s" stops at the "s" and is refused, as are an
         // empty value and one too large for the field. "-5" parses but fails the range test; 0
         // and 3600 pass, 3601 does not. A refused number may already be stored, which does no
         // harm because the parser then returns the error in place of the options.
         const auto [end, error] =
             std::from_chars(seconds.data(), seconds.data() + seconds.size(), o.targetWaitSeconds);
         return error == std::errc() && end == seconds.data() + seconds.size() &&
                o.targetWaitSeconds >= 0 && o.targetWaitSeconds <= kLongestTargetWait;
     }},
    {"--yes", "",
     [](BatchOptions& o, std::string_view) {
         o.confirmLoad = true;
         return true;
     }},
    {"--log-dir", "DIR",
     [](BatchOptions& o, std::string_view folder) {
         o.logFolder = AbsolutePath(folder);
         return !folder.empty();
     }},
    {"--preview", "",
     [](BatchOptions& o, std::string_view) {
         // Raised and not assigned, so that a --help given earlier is not undone by a command that
         // follows it.
         Raise(o.command, Command::Preview);
         return true;
     }},
    {"--verify", "",
     [](BatchOptions& o, std::string_view) {
         Raise(o.command, Command::Verify);
         return true;
     }},
    {"--format", "text|json",
     [](BatchOptions& o, std::string_view word) {
         if (word != "text" && word != "json") return false;
         o.format = word == "json" ? PreviewFormat::Json : PreviewFormat::Text;
         return true;
     }},
    {"--resume", "",
     [](BatchOptions& o, std::string_view) {
         Raise(o.command, Command::Resume);
         return true;
     }},
    {"--check", "",
     [](BatchOptions& o, std::string_view) {
         Raise(o.command, Command::Check);
         return true;
     }},
    {"--test", "",
     [](BatchOptions& o, std::string_view) {
         Raise(o.command, Command::Test);
         return true;
     }},
    {"--export", "DIR",
     [](BatchOptions& o, std::string_view folder) {
         // This option both selects the command and carries its folder, so --help beside it still
         // wins while the folder is stored all the same.
         Raise(o.command, Command::Export);
         o.exportFolder = AbsolutePath(folder);
         return !folder.empty();
     }},
    {"--export-builtin", "",
     [](BatchOptions& o, std::string_view) {
         o.exportBuiltIn = true;
         return true;
     }},
    {"--quiet", "",
     [](BatchOptions& o, std::string_view) {
         o.verbosity = Verbosity::Quiet;
         return true;
     }},
    {"--verbose", "",
     [](BatchOptions& o, std::string_view) {
         o.verbosity = Verbosity::Verbose;
         return true;
     }},
    {"--help", "",
     [](BatchOptions& o, std::string_view) {
         Raise(o.command, Command::Help);
         return true;
     }},
    {"--version", "",
     [](BatchOptions& o, std::string_view) {
         Raise(o.command, Command::Version);
         return true;
     }},
};

// Each pair is listed once and holds in either order of typing; the order here sets the message,
// so "--test --check" is answered with "--check and --test cannot be combined". Names must be
// spelled as in kOptionSpecs: an unknown one would give an index past the last bit of the parser's
// set.
constexpr std::pair<std::string_view, std::string_view> kExclusiveOptions[] = {
    {"--machine", "--domain"}, {"--check", "--test"},     {"--preview", "--check"},
    {"--preview", "--test"},   {"--resume", "--check"},   {"--resume", "--test"},
    {"--resume", "--preview"}, {"--verify", "--preview"}, {"--verify", "--check"},
    {"--verify", "--test"},    {"--verify", "--resume"},  {"--spread", "--machine"},
    {"--spread", "--preview"}, {"--spread", "--check"},   {"--spread", "--test"},
    {"--spread", "--resume"},  {"--spread", "--verify"},  {"--quiet", "--verbose"},
    {"--export", "--preview"}, {"--export", "--verify"},  {"--export", "--check"},
    {"--export", "--test"},    {"--export", "--resume"},  {"--export", "--spread"},
};

// The short forms that every tool knows.
constexpr std::pair<std::string_view, std::string_view> kShortOptions[] = {{"-h", "--help"},
                                                                           {"-V", "--version"}};

// The option that ends the options: whatever follows is not an option.
constexpr std::string_view kEndOfOptions = "--";

// A resumed load takes its files and settings from the journal of the interrupted one; only
// its target may be another domain controller of the same domain.
constexpr std::string_view kLoadSettingOptions[] = {
    "--groups",    "--users",         "--relationships",    "--action",
    "--passwords", "--passwords-out", "--passwords-format", "--no-must-change"};

// "-h" becomes "--help"; any other name comes back unchanged, for IndexOf to judge. Short forms
// are matched whole, so "-hV" is not split into two options.
std::string_view LongFormOf(std::string_view name) {
    const auto* alias = std::find_if(std::begin(kShortOptions), std::end(kShortOptions),
                                     [name](const auto& option) { return option.first == name; });
    return alias == std::end(kShortOptions) ? name : alias->second;
}

// An unknown name gives std::size(kOptionSpecs), one past the last row. The parser tests for that
// with names from the command line; the later checks use literal names and index with the result
// directly, so those names must exist in the table.
std::size_t IndexOf(std::string_view name) {
    name = LongFormOf(name);
    return static_cast<std::size_t>(
        std::find_if(std::begin(kOptionSpecs), std::end(kOptionSpecs),
                     [name](const OptionSpec& spec) { return spec.name == name; }) -
        std::begin(kOptionSpecs));
}

// Gives the form shown in error messages: "--dc-wait SECONDS" for an option with a value, "--yes"
// for a switch.
std::string FormOf(const OptionSpec& spec) {
    std::string form(spec.name);
    if (!spec.valueForm.empty()) form.append(" ").append(spec.valueForm);
    return form;
}

UsageError Error(std::string_view what) { return {"orvenda: " + std::string(what)}; }

// `optionsEnded`: the argument follows "--", so it is no option even when it looks like one.
UsageError NotAnOption(std::string_view argument, bool optionsEnded) {
    // "-x" is reported as an unknown option, "staff.txt" as an unexpected argument with the hint
    // about data files. After "--", "-x" gets the second message too.
    const std::string what = argument.starts_with("-") && !optionsEnded
                                 ? "unknown option '" + std::string(argument) + "'"
                                 : "unexpected argument '" + std::string(argument) +
                                       "'; data files follow their option, as in --users FILE";
    // Copied because the shared text is constant and its last newline has to go.
    std::string synopsis(Synopsis());
    synopsis.pop_back();  // the caller ends the message
    return {Error(what).message + "\n" + synopsis};
}

}  // namespace

// Errors are returned in the order of the checks: first those of single arguments from left to
// right, then forbidden pairs, then options that need another one. The later checks may thus
// assume that each argument was valid by itself.
std::variant<BatchOptions, UsageError> ParseBatchOptions(const std::vector<std::string>& arguments,
                                                         const std::string& computerName) {
    BatchOptions options;
    // Without --machine or --domain the target is this computer, not a domain, and --no-pdc has a
    // true to turn off.
    options.target = {false, computerName, true};
    // Finds repeated options and feeds the checks after the loop. "--action add-ignore" stores the
    // default value, so only this bit shows that it was typed.
    std::bitset<std::size(kOptionSpecs)> given;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // The first "--" is skipped; a second one is an argument like any other and is refused, as
        // is everything else after the first.
        if (argument == kEndOfOptions && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        // The first "=" divides the argument: "--groups=a=b.txt" gives the name "--groups" and the
        // value "a=b.txt". Without one, `equals` is npos and the whole argument is the name.
        const auto equals = argument.find('=');
        const std::size_t index =
            optionsEnded ? std::size(kOptionSpecs) : IndexOf(argument.substr(0, equals));
        if (index == std::size(kOptionSpecs)) return NotAnOption(argument, optionsEnded);
        const OptionSpec& spec = kOptionSpecs[index];
        // Taken from the table, so a repeated "-h" is reported under its long name, --help.
        const std::string name(spec.name);
        if (given[index]) return Error(name + " is given twice; give it once: " + FormOf(spec));
        given.set(index);

        std::string_view value;
        if (spec.valueForm.empty()) {
            // Tests for the sign and not for a value, so "--yes=" is refused like "--yes=1".
            if (equals != std::string_view::npos) {
                return Error(name + " takes no value: " + FormOf(spec));
            }
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
            // The increment keeps the loop from reading the value as an argument of its own. A
            // next argument that starts with "--" is not taken: "--users --yes" reports that
            // --users needs a value. A lone "-" is taken, and "--users=--odd" passes a name with
            // dashes.
            value = arguments[++i];
        } else {
            return Error(name + " needs a value: " + FormOf(spec));
        }
        if (!spec.apply(options, value)) {
            return Error(name + " does not take '" + std::string(value) + "': " + FormOf(spec));
        }
    }
    for (const auto& [first, second] : kExclusiveOptions) {
        if (given[IndexOf(first)] && given[IndexOf(second)]) {
            return Error(std::string(first) + " and " + std::string(second) +
                         " cannot be combined: give " + FormOf(kOptionSpecs[IndexOf(first)]) +
                         " or " + FormOf(kOptionSpecs[IndexOf(second)]));
        }
    }
    // Standard input can be read once only.
    const DataFileNames files = FileNamesOf(options.settings);
    // Counted over the stored names, after trimming: "--users - --groups -" gives 2 and is
    // refused.
    if (std::ranges::count(files, kStandardInputName) > 1) {
        return Error(
            "only one data file can be read from standard input ('-'); name the others: "
            "--users - --groups FILE");
    }
    // --spread with --machine has already been refused as a pair, so this answers a --spread with
    // no target named.
    if (given[IndexOf("--spread")] && !given[IndexOf("--domain")]) {
        return Error(
            "--spread shares a load among the writable domain controllers of a domain: "
            "--domain NAME --spread");
    }
    if (given[IndexOf("--format")] && !given[IndexOf("--preview")] && !given[IndexOf("--verify")]) {
        return Error("--format goes with --preview or --verify: --preview --format text|json");
    }
    if (given[IndexOf("--passwords-format")] && !given[IndexOf("--passwords-out")]) {
        return Error(
            "--passwords-format is the format of the file --passwords-out names: "
            "--passwords-out FILE --passwords-format userpass|chpasswd");
    }
    // --resume is let through here because its own check below refuses --passwords-out with a
    // message that fits; this one would ask for a --passwords option that a resumed load does not
    // take either.
    if (given[IndexOf("--passwords-out")] && !given[IndexOf("--resume")] &&
        options.settings.passwordOption != kPasswordRandom &&
        options.settings.passwordOption != kPasswordStrong) {
        return Error(
            "--passwords-out copies the passwords a load generates: --passwords random|strong "
            "--passwords-out FILE");
    }
    if (given[IndexOf("--export-builtin")] && !given[IndexOf("--export")]) {
        return Error("--export-builtin goes with --export: --export DIR --export-builtin");
    }
    if (given[IndexOf("--export")]) {
        // The message names the first setting in the list's order, which need not be the first one
        // typed.
        for (const std::string_view setting : kLoadSettingOptions) {
            if (!given[IndexOf(setting)]) continue;
            return Error("--export reads the target alone; give it without " +
                         std::string(setting) + ": --export DIR [--machine NAME | --domain NAME]");
        }
    }
    if (given[IndexOf("--resume")]) {
        for (const std::string_view setting : kLoadSettingOptions) {
            if (!given[IndexOf(setting)]) continue;
            return Error(
                "--resume takes the files and settings of the interrupted load from its "
                "journal; give it without " +
                std::string(setting) +
                " (only --machine, --domain, --no-pdc, --log-dir, --no-pause and --yes go "
                "with it)");
        }
        // The resume target is filled just when one was named; otherwise it stays empty and the
        // load goes on at the journal's target, not at this computer, which `options.target` holds
        // by default. All arguments are applied by now, so a --no-pdc typed before or after
        // --machine is part of the copy.
        if (given[IndexOf("--machine")] || given[IndexOf("--domain")]) {
            options.resumeTarget = options.target;
        } else if (given[IndexOf("--no-pdc")]) {
            // Alone, --no-pdc would change a target that is not passed on, and so would be lost
            // without a word.
            return Error(
                "--no-pdc goes with the machine that the interrupted load is to go on at: "
                "--resume --machine NAME --no-pdc");
        }
    }
    return options;
}

}  // namespace orvenda::batch
