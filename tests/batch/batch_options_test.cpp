/*
 * Checks ParseBatchOptions on lists of arguments, without running the program: the accepted lists
 * against the settings they must give, the refused ones against the exact message. An accepted row
 * states only its difference from the defaults; Expected applies that to fresh options, and
 * Describe turns both sides into text to compare. A refused row holds the first line of its
 * message and whether the synopsis follows. The last test holds the help text to the size of a
 * screen and to the options that the synopsis names.
 */
#include "program/batch/batch_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "program/batch/batch_help.h"
#include "tests/support/row_name.h"

namespace orvenda::batch {
namespace {

// Every setting on one line, so that a wrong one shows in the failure.
std::string Describe(const BatchOptions& o) {
    // The tests compare this text and not the structures, so a setting left out of it would go
    // unchecked: a new field of BatchOptions needs a place here. Enumerations are shown as their
    // numbers.
    std::ostringstream text;
    text << "command " << static_cast<int>(o.command) << "; "
         << (o.target.domain ? "domain" : "machine") << " '" << o.target.name << "'"
         << (o.target.applyToPdc ? " PDC" : "") << "; files '" << o.settings.groupFile << "' '"
         << o.settings.userFile << "' '" << o.settings.relationshipFile << "'; action "
         << o.settings.action << " passwords " << o.settings.passwordOption
         << (o.settings.mustChange ? " must change" : "") << (o.settings.pauses ? "; pauses" : "")
         << (o.confirmLoad ? "; yes" : "") << "; log folder '" << o.logFolder << "'"
         << (o.format == PreviewFormat::Json ? "; json" : "") << "; wait " << o.targetWaitSeconds
         << "; verbosity " << static_cast<int>(o.verbosity) << "; export '" << o.exportFolder << "'"
         << (o.exportBuiltIn ? " with built-ins" : "") << "; passwords out '"
         << o.passwordsOut << "' as " << static_cast<int>(o.passwordsFormat);
    // Added only when a target was named beside --resume, so that a plain resume and one at a
    // named target differ in the text even where their targets are equal.
    if (o.resumeTarget) {
        text << "; resumed at " << (o.resumeTarget->domain ? "domain" : "machine") << " '"
             << o.resumeTarget->name << "'" << (o.resumeTarget->applyToPdc ? " PDC" : "");
    }
    return text.str();
}

// Starts from the target that a command line without --machine or --domain must give: a machine,
// not a domain, named HOST as the tests pass it to the parser, with the PDC option on. The change
// then overwrites only what a row's arguments set.
BatchOptions Expected(void (*change)(BatchOptions&)) {
    BatchOptions options;
    options.target = {false, "HOST", true};
    change(options);
    return options;
}

// One accepted command line. The change is a plain function pointer, so the lambdas in the table
// must capture nothing.
struct OptionsRow {
    const char* name;
    std::vector<std::string> arguments;
    void (*expected)(BatchOptions&);  // what the arguments change in the defaults
};

// A row with an empty lambda shows that its arguments only restate a default: add-ignore is the
// default action and none the default for passwords.
const OptionsRow kOptionsRows[] = {
    {"NoneGiveTheWindowsDefaults", {}, [](BatchOptions&) {}},
    {"MachineWithoutPdc",
     {"--machine", "srv1", "--no-pdc"},
     [](BatchOptions& o) {
         o.target = {false, "srv1", false};
     }},
    {"Domain",
     {"--domain", "CORP"},
     [](BatchOptions& o) {
         o.target = {true, "CORP", true};
     }},
    {"AnEmptyNameAsTheWindowsEmptyBox",
     {"--machine", ""},
     [](BatchOptions& o) { o.target.name = ""; }},
    {"FileNamesTrimmedOfSpacesOnly",
     {"--groups", "  g.txt ", "--users=\tu.txt", "--relationships", "r.txt"},
     [](BatchOptions& o) {
         // Only spaces go: "  g.txt " becomes "g.txt", while the tab before u.txt stays as part of
         // the name.
         o.settings.groupFile = "g.txt";
         o.settings.userFile = "\tu.txt";
         o.settings.relationshipFile = "r.txt";
     }},
    {"AValueAfterTheEqualsSignMayStartWithDashes",
     {"--users=--odd.txt"},
     [](BatchOptions& o) { o.settings.userFile = "--odd.txt"; }},
    {"AddIgnore", {"--action", "add-ignore"}, [](BatchOptions&) {}},
    {"AddUpdate",
     {"--action", "add-update"},
     [](BatchOptions& o) { o.settings.action = kActionAddUpdateExisting; }},
    {"Delete", {"--action=delete"}, [](BatchOptions& o) { o.settings.action = kActionDelete; }},
    {"NoPasswords", {"--passwords", "none"}, [](BatchOptions&) {}},
    {"UserNamePasswords",
     {"--passwords", "username"},
     [](BatchOptions& o) { o.settings.passwordOption = kPasswordUserName; }},
    {"RandomPasswordsNeedNotBeChanged",
     {"--passwords", "random", "--no-must-change"},
     [](BatchOptions& o) {
         o.settings.passwordOption = kPasswordRandom;
         o.settings.mustChange = false;
     }},
    {"StrongPasswords",
     {"--passwords=strong"},
     [](BatchOptions& o) { o.settings.passwordOption = kPasswordStrong; }},
    {"PasswordsOutAsAFullPathInTheFileFormat",
     {"--passwords", "random", "--passwords-out", "new/pw.txt"},
     [](BatchOptions& o) {
         // A relative name is resolved against the current folder when the arguments are parsed:
         // "new/pw.txt" becomes that folder followed by "/new/pw.txt". The format is not given and
         // so keeps its default.
         o.settings.passwordOption = kPasswordRandom;
         o.passwordsOut = std::filesystem::current_path().string() + "/new/pw.txt";
     }},
    {"StrongPasswordsOutForChpasswd",
     {"--passwords-out=/root/pw", "--passwords-format", "chpasswd", "--passwords", "strong"},
     [](BatchOptions& o) {
         // The copy and its format stand before the --passwords they depend on, so whether they go
         // together can be judged only once all arguments are read.
         o.settings.passwordOption = kPasswordStrong;
         o.passwordsOut = "/root/pw";
         o.passwordsFormat = PasswordCopyFormat::Chpasswd;
     }},
    {"NoPause", {"--no-pause"}, [](BatchOptions& o) { o.settings.pauses = false; }},
    {"DcWait", {"--dc-wait", "2"}, [](BatchOptions& o) { o.targetWaitSeconds = 2; }},
    {"Yes", {"--yes"}, [](BatchOptions& o) { o.confirmLoad = true; }},
    {"LogFolderAsAFullPath",
     {"--log-dir", "logs//today/"},
     [](BatchOptions& o) {
         // The path is tidied as well as completed: "logs//today/" loses the doubled slash and the
         // one at the end.
         o.logFolder = std::filesystem::current_path().string() + "/logs/today";
     }},
    {"AbsoluteLogFolder",
     {"--log-dir=/var/tmp/"},
     [](BatchOptions& o) { o.logFolder = "/var/tmp"; }},
    {"Check", {"--check"}, [](BatchOptions& o) { o.command = Command::Check; }},
    {"Test", {"--test"}, [](BatchOptions& o) { o.command = Command::Test; }},
    {"Preview", {"--preview"}, [](BatchOptions& o) { o.command = Command::Preview; }},
    {"PreviewAsJson",
     {"--format=json", "--preview"},
     [](BatchOptions& o) {
         // --format may come before the --preview it goes with; without --preview or --verify it
         // is refused, as a row of kUsageRows shows.
         o.command = Command::Preview;
         o.format = PreviewFormat::Json;
     }},
    {"VerifyAsJson",
     {"--verify", "--format", "json"},
     [](BatchOptions& o) {
         o.command = Command::Verify;
         o.format = PreviewFormat::Json;
     }},
    {"Version", {"--version"}, [](BatchOptions& o) { o.command = Command::Version; }},
    {"ResumeWithWhatGoesWithIt",
     {"--resume", "--yes", "--no-pause", "--log-dir=/var/tmp"},
     [](BatchOptions& o) {
         // With no --machine or --domain beside --resume, resumeTarget stays empty and the target
         // keeps its default.
         o.command = Command::Resume;
         o.confirmLoad = true;
         o.settings.pauses = false;
         o.logFolder = "/var/tmp";
     }},
    // Another domain controller of the interrupted load's domain to carry it on at.
    {"ResumeAtAnotherMachine",
     {"--resume", "--machine", "dc2", "--no-pdc"},
     [](BatchOptions& o) {
         o.command = Command::Resume;
         o.target = {false, "dc2", false};
         // A target named with --resume fills both fields: target, as in any other run, and
         // resumeTarget, whose presence tells that one was named.
         o.resumeTarget = o.target;
     }},
    {"ResumeAtTheDomain",
     {"--domain", "ORVENDA", "--resume"},
     [](BatchOptions& o) {
         o.command = Command::Resume;
         o.target = {true, "ORVENDA", true};
         o.resumeTarget = o.target;
     }},
    {"HelpWinsWhereverItStands",
     {"--check", "--version", "--help", "--users", "u"},
     [](BatchOptions& o) {
         // Help is not a clash with --check, unlike --preview beside --check, which is refused.
         // Parsing also goes on after --help: the user file that follows it is still taken.
         o.command = Command::Help;
         o.settings.userFile = "u";
     }},
    {"ShortHelp", {"-h"}, [](BatchOptions& o) { o.command = Command::Help; }},
    {"ShortVersion", {"-V"}, [](BatchOptions& o) { o.command = Command::Version; }},
    {"ADashReadsStandardInput",
     {"--users", "-", "--groups=g.txt"},
     [](BatchOptions& o) {
         // A lone dash passes as the value of --users although it starts like an option; "--yes"
         // after --groups is refused as a missing value.
         o.settings.userFile = "-";
         o.settings.groupFile = "g.txt";
     }},
    {"DoubleDashEndsTheOptions", {"--yes", "--"}, [](BatchOptions& o) { o.confirmLoad = true; }},
    {"Quiet", {"--quiet"}, [](BatchOptions& o) { o.verbosity = Verbosity::Quiet; }},
    {"Verbose", {"--verbose"}, [](BatchOptions& o) { o.verbosity = Verbosity::Verbose; }},
    {"ExportWithBuiltInsFromADomain",
     {"--domain", "CORP", "--export", "/srv/copy/", "--export-builtin"},
     [](BatchOptions& o) {
         o.target = {true, "CORP", true};
         o.command = Command::Export;
         // The final slash goes, as it does for the log folder.
         o.exportFolder = "/srv/copy";
         o.exportBuiltIn = true;
     }},
    {"VersionWinsOverACommand",
     {"--version", "--test"},
     [](BatchOptions& o) { o.command = Command::Version; }},
};

class OptionsTest : public ::testing::TestWithParam<OptionsRow> {};

TEST_P(OptionsTest, Parse) {
    // "HOST" is the default machine name and must stay the same as the one in Expected, or the
    // rows that keep the default target fail.
    const auto parsed = ParseBatchOptions(GetParam().arguments, "HOST");
    // The assertion must stop the test here, since the std::get of the next check would throw on a
    // usage error. The message after << is built only on failure, when the variant does hold a
    // UsageError.
    ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed))
        << std::get<UsageError>(parsed).message;
    EXPECT_EQ(Describe(std::get<BatchOptions>(parsed)), Describe(Expected(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(BatchOptions, OptionsTest, ::testing::ValuesIn(kOptionsRows),
                         testing::RowName());

struct UsageRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;  // its first line
    // True in the rows whose argument is an unknown option or a stray word; where the option
    // itself is known, its own right form is enough.
    bool synopsis;        // whether the whole form follows
};

// Clashing options are named in an order of the parser's own: "--check --preview" is reported as
// --preview and --check, and "--verbose --quiet" as --quiet and --verbose. A short option is
// reported by its long name, so "-h=1" speaks of --help, and "--help -h" counts as the same option
// given twice. Choices are matched by case: "Random" is refused. --dc-wait refuses 3601 and also
// "2s", a number with something after it. An empty value is refused for --log-dir, though
// --machine accepts one.
const UsageRow kUsageRows[] = {
    {"UnknownOption", {"--user", "u.txt"}, "orvenda: unknown option '--user'", true},
    {"AWindowToolkitOption",
     {"-platform", "offscreen"},
     "orvenda: unknown option '-platform'",
     true},
    {"UnknownShortOption", {"-x"}, "orvenda: unknown option '-x'", true},
    {"ShortOptionsTakeNoValue", {"-h=1"}, "orvenda: --help takes no value: --help", false},
    {"HelpGivenLongAndShort",
     {"--help", "-h"},
     "orvenda: --help is given twice; give it once: --help",
     false},
    {"NoOptionAfterTheDoubleDash",
     {"--", "--yes"},
     "orvenda: unexpected argument '--yes'; data files follow their option, as in --users FILE",
     true},
    {"TwoFilesFromStandardInput",
     {"--users", "-", "--relationships", "-"},
     "orvenda: only one data file can be read from standard input ('-'); name the others: "
     "--users - --groups FILE",
     false},
    {"QuietAndVerbose",
     {"--verbose", "--quiet"},
     "orvenda: --quiet and --verbose cannot be combined: give --quiet or --verbose",
     false},
    {"SpreadWithoutADomain",
     {"--spread", "--users", "u.txt"},
     "orvenda: --spread shares a load among the writable domain controllers of a domain: "
     "--domain NAME --spread",
     false},
    {"SpreadOnAMachine",
     {"--machine", "pc1", "--spread"},
     "orvenda: --spread and --machine cannot be combined: give --spread or --machine NAME",
     false},
    {"SpreadResumed",
     {"--resume", "--spread"},
     "orvenda: --spread and --resume cannot be combined: give --spread or --resume",
     false},
    {"SpreadPreviewed",
     {"--domain", "D", "--spread", "--preview"},
     "orvenda: --spread and --preview cannot be combined: give --spread or --preview",
     false},
    {"SpreadVerified",
     {"--domain", "D", "--spread", "--verify"},
     "orvenda: --spread and --verify cannot be combined: give --spread or --verify",
     false},
    {"AFileWithoutItsOption",
     {"users.txt"},
     "orvenda: unexpected argument 'users.txt'; data files follow their option, as in --users "
     "FILE",
     true},
    {"MissingValueAtTheEnd", {"--users"}, "orvenda: --users needs a value: --users FILE", false},
    {"OptionInsteadOfAValue",
     {"--groups", "--yes"},
     "orvenda: --groups needs a value: --groups FILE",
     false},
    {"UnknownAction",
     {"--action", "remove"},
     "orvenda: --action does not take 'remove': --action add-ignore|add-update|delete",
     false},
    {"ChoicesAreLowerCase",
     {"--passwords=Random"},
     "orvenda: --passwords does not take 'Random': --passwords none|username|random|strong",
     false},
    {"ASwitchWithAValue", {"--yes=no"}, "orvenda: --yes takes no value: --yes", false},
    {"DcWaitPastAnHour",
     {"--dc-wait", "3601"},
     "orvenda: --dc-wait does not take '3601': --dc-wait SECONDS",
     false},
    {"DcWaitNotANumber",
     {"--dc-wait=2s"},
     "orvenda: --dc-wait does not take '2s': --dc-wait SECONDS",
     false},
    {"AnEmptyLogFolder",
     {"--log-dir", ""},
     "orvenda: --log-dir does not take '': --log-dir DIR",
     false},
    {"GivenTwice",
     {"--users", "a", "--users", "b"},
     "orvenda: --users is given twice; give it once: --users FILE",
     false},
    {"MachineAndDomain",
     {"--domain", "CORP", "--machine", "srv1"},
     "orvenda: --machine and --domain cannot be combined: give --machine NAME or --domain NAME",
     false},
    {"FormatWithoutPreview",
     {"--format", "json"},
     "orvenda: --format goes with --preview or --verify: --preview --format text|json",
     false},
    {"UnknownFormat",
     {"--preview", "--format", "xml"},
     "orvenda: --format does not take 'xml': --format text|json",
     false},
    {"PreviewAndCheck",
     {"--check", "--preview"},
     "orvenda: --preview and --check cannot be combined: give --preview or --check",
     false},
    {"VerifyAndPreview",
     {"--preview", "--verify"},
     "orvenda: --verify and --preview cannot be combined: give --verify or --preview",
     false},
    {"CheckAndTest",
     {"--test", "--check"},
     "orvenda: --check and --test cannot be combined: give --check or --test",
     false},
    {"ResumeAndCheck",
     {"--resume", "--check"},
     "orvenda: --resume and --check cannot be combined: give --resume or --check",
     false},
    // The interrupted load's own files and settings, from its journal, are the ones resumed.
    {"ResumeWithAFile",
     {"--resume", "--users", "u.txt"},
     "orvenda: --resume takes the files and settings of the interrupted load from its journal; "
     "give it without --users (only --machine, --domain, --no-pdc, --log-dir, --no-pause and "
     "--yes go with it)",
     false},
    {"ResumeWithTheActionAndATarget",
     {"--domain", "CORP", "--resume", "--action", "delete"},
     "orvenda: --resume takes the files and settings of the interrupted load from its journal; "
     "give it without --action (only --machine, --domain, --no-pdc, --log-dir, --no-pause and "
     "--yes go with it)",
     false},
    {"ExportBuiltInAlone",
     {"--export-builtin"},
     "orvenda: --export-builtin goes with --export: --export DIR --export-builtin",
     false},
    // An export reads the target alone: a data file or a load's setting beside it is a mistake.
    {"ExportWithAFile",
     {"--export", "out", "--users", "u.txt"},
     "orvenda: --export reads the target alone; give it without --users: --export DIR "
     "[--machine NAME | --domain NAME]",
     false},
    {"ExportWithAPreview",
     {"--preview", "--export", "out"},
     "orvenda: --export and --preview cannot be combined: give --export DIR or --preview",
     false},
    {"ExportWithoutAFolder", {"--export"}, "orvenda: --export needs a value: --export DIR", false},
    // A resumed load adds its passwords to the password file of the load it finishes.
    {"ResumeWithACopyOfThePasswords",
     {"--resume", "--passwords-out", "pw.txt"},
     "orvenda: --resume takes the files and settings of the interrupted load from its journal; "
     "give it without --passwords-out (only --machine, --domain, --no-pdc, --log-dir, "
     "--no-pause and --yes go with it)",
     false},
    {"PasswordsOutWithoutGeneratedPasswords",
     {"--users", "u.txt", "--passwords", "username", "--passwords-out", "pw.txt"},
     "orvenda: --passwords-out copies the passwords a load generates: --passwords random|strong "
     "--passwords-out FILE",
     false},
    {"PasswordsFormatAlone",
     {"--passwords", "random", "--passwords-format", "chpasswd"},
     "orvenda: --passwords-format is the format of the file --passwords-out names: "
     "--passwords-out FILE --passwords-format userpass|chpasswd",
     false},
    {"UnknownPasswordsFormat",
     {"--passwords-format", "newusers"},
     "orvenda: --passwords-format does not take 'newusers': --passwords-format "
     "userpass|chpasswd",
     false},
    {"ResumeWithoutPdcButNoMachine",
     {"--no-pdc", "--resume"},
     "orvenda: --no-pdc goes with the machine that the interrupted load is to go on at: "
     "--resume --machine NAME --no-pdc",
     false},
};

class UsageTest : public ::testing::TestWithParam<UsageRow> {};

TEST_P(UsageTest, NamesTheWrongOptionAndTheRightForm) {
    const auto parsed = ParseBatchOptions(GetParam().arguments, "HOST");
    // Guards the std::get below, which would throw if the arguments were accepted.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    const std::string& message = std::get<UsageError>(parsed).message;
    const std::string synopsis(Synopsis());
    // The message ends without the synopsis's last character, hence the size() - 1; a newline
    // joins the two parts.
    const std::string expected =
        GetParam().message +
        (GetParam().synopsis ? "\n" + synopsis.substr(0, synopsis.size() - 1) : "");
    // The whole message is compared, so a synopsis printed where the row does not ask for it fails
    // too.
    EXPECT_EQ(message, expected);
}

INSTANTIATE_TEST_SUITE_P(BatchOptions, UsageTest, ::testing::ValuesIn(kUsageRows),
                         testing::RowName());

TEST(BatchHelpTest, FitsOneScreenAndExplainsEveryOption) {
    // The log folder is handed in, so the text does not depend on who runs the test; the last
    // check looks for this folder with the log's name after it.
    const std::string help = HelpText("/home/operator/.local/state/orvenda");
    EXPECT_TRUE(help.starts_with(Synopsis()));
    // Together with the 79 columns checked below, 24 lines fit a terminal of 80 by 24 without
    // scrolling or wrapping.
    EXPECT_LE(std::count(help.begin(), help.end(), '\n'), 24);
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;

    // The synopsis is cut off the front first: it names each option looked for, so a search of the
    // whole help would succeed even for an option that is nowhere explained.
    const std::string explained = help.substr(Synopsis().size());
    // The matches point into this string, so it must outlive the loop; a temporary in its place
    // would leave them dangling.
    const std::string synopsis(Synopsis());
    // Takes long names only. Dashes belong to the name, so "--export-builtin" is one match and not
    // "--export".
    const std::regex option("--[a-z-]+");
    int options = 0;
    for (auto it = std::sregex_iterator(synopsis.begin(), synopsis.end(), option);
         it != std::sregex_iterator(); ++it, ++options) {
        EXPECT_NE(explained.find(it->str()), std::string::npos) << it->str();
    }
    // Shows that the loop did run: with no match at all, the checks inside it would pass unseen.
    // The count changes with each long option named in the synopsis, so adding one means changing
    // it here.
    EXPECT_EQ(options, 26);
    // The pattern above needs two dashes and passes over the short forms, so these are looked for
    // by hand.
    EXPECT_NE(help.find("-h, --help"), std::string::npos);
    EXPECT_NE(help.find("-V, --version"), std::string::npos);
    EXPECT_NE(help.find("/home/operator/.local/state/orvenda/Orvenda.Log"), std::string::npos);
}

}  // namespace
}  // namespace orvenda::batch
