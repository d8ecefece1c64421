/*
 * Supplies the fixed texts of the command line: its form, the help screen and the version. The
 * synopsis is kept apart from the rest because the help screen opens with it and the option parser
 * appends it to its own error messages. An option added to the parser has to be described here by
 * hand, as nothing ties the two together.
 */
#include "program/batch/batch_help.h"

namespace orvenda::batch {
namespace {

// Ends with one newline, which the parser removes before it puts the text at the end of an error
// message.
constexpr std::string_view kSynopsis =
    "Usage: orvenda [--machine NAME | --domain NAME [--spread]] [--no-pdc] [--yes]\n"
    "               [--groups FILE] [--users FILE] [--relationships FILE] [--]\n"
    "               [--action add-ignore|add-update|delete] [--log-dir DIR]\n"
    "               [--passwords none|username|random|strong] [--no-must-change]\n"
    "               [--passwords-out FILE [--passwords-format userpass|chpasswd]]\n"
    "               [--check | --test | --resume] [--quiet | --verbose] [--no-pause]\n"
    "               [--preview | --verify] [--format text|json] [--dc-wait SECONDS]\n"
    "               [--export DIR [--export-builtin]]\n";

// With the synopsis, the log line and the exit statuses this makes 24 lines, so a line added here
// costs the one-screen limit.
constexpr std::string_view kOptions =
    "No arguments: the window. -h, --help: this; -V, --version. Else it runs here:\n"
    "  --machine/--domain NAME  machine NAME (default: this one) / NAME's PDC\n"
    "  --no-pdc / --spread the machine itself, not its PDC / all writable DCs of it\n"
    "  --groups/--users/--relationships FILE  data files; - is standard input\n"
    "  --action            add-ignore (default), add-update (existing too), delete\n"
    "  --passwords         none (default), username, random or strong (UserPass.txt)\n"
    "  --passwords-out FILE  a new 0600 copy of them; --passwords-format chpasswd\n"
    "  --no-must-change    new users need not change their password at first logon\n"
    "  --no-pause, --dc-wait S  no pause every 100 lines; wait S s for a target (30)\n"
    "  --yes, --quiet, --verbose  no question / the outcome alone / each change too\n"
    "  --check/--test/--resume  file format only / a test user / a stopped load\n"
    "  --preview, --verify  what a run would do / what holds; --format json\n"
    "  --export DIR        the target as data files in DIR; --export-builtin: all\n";

// Ctrl-C's question and its confirmation are said when it is pressed.
constexpr std::string_view kExitStatus =
    "Exit: 0 done, 1 failed, 2 lines rejected, 3 cancelled (Ctrl-C, SIGTERM,\n"
    "SIGHUP), 64 usage, 74 no output.\n";

}  // namespace

std::string_view Synopsis() { return kSynopsis; }

// Built at run time for the folder's sake: "/var/orvenda" gives "Log: /var/orvenda/Orvenda.Log".
// The slash is added here, so the folder comes without one.
std::string HelpText(const std::string& stateFolder) {
    return std::string(kSynopsis)
        .append(kOptions)
        .append("Log: " + stateFolder + "/Orvenda.Log (--log-dir DIR: elsewhere)\n")
        .append(kExitStatus);
}

// ORVENDA_VERSION must be a string literal, since the compiler joins it with its neighbours into
// one text.
std::string_view VersionText() { return "orvenda " ORVENDA_VERSION "\n"; }

}  // namespace orvenda::batch
