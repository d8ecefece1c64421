#include "program/batch/batch_help.h"

namespace orvenda::batch {
namespace {

constexpr std::string_view kSynopsis =
    "Usage: orvenda [--machine NAME | --domain NAME [--spread]] [--no-pdc] [--yes]\n"
    "               [--groups FILE] [--users FILE] [--relationships FILE] [--]\n"
    "               [--action add-ignore|add-update|delete] [--log-dir DIR]\n"
    "               [--passwords none|username|random|strong] [--no-must-change]\n"
    "               [--check | --test | --resume] [--quiet | --verbose] [--no-pause]\n"
    "               [--preview | --verify] [--format text|json] [--dc-wait SECONDS]\n"
    "               [--export DIR [--export-builtin]]\n";

constexpr std::string_view kOptions =
    "No arguments: the window. -h, --help: this; -V, --version. Else it runs here:\n"
    "  --machine NAME / --domain NAME  machine NAME (default: this one) / NAME's PDC\n"
    "  --no-pdc / --spread the machine itself, not its PDC / all writable DCs of it\n"
    "  --groups, --users, --relationships FILE   the data files; - is standard input\n"
    "  --action            add-ignore (default), add-update (existing too), delete\n"
    "  --passwords         none (default), username, random or strong (UserPass.txt)\n"
    "  --no-must-change    new users need not change their password at first logon\n"
    "  --no-pause / --dc-wait SECONDS  no pause per 100 lines / wait for a DC (30)\n"
    "  --yes               start the load without asking (no terminal: declined)\n"
    "  --check/--test/--resume  files only / a test user / finish a stopped load\n"
    "  --preview, --verify  a run's forecast / what holds; no change; --format json\n"
    "  --export DIR        the target as data files in DIR; --export-builtin: all\n"
    "  --quiet / --verbose  the outcome alone / each account changed, too\n"
    "  --log-dir DIR       the folder of the run log, UserPass.txt and the journal\n"
    "Ctrl-C during the load asks whether to cancel; a second Ctrl-C confirms.\n";

constexpr std::string_view kExitStatus =
    "Exit: 0 done, 2 lines rejected, 3 cancelled, 1 failed, 64 usage, 74 no output.\n";

}  // namespace

std::string_view Synopsis() { return kSynopsis; }

std::string HelpText(const std::string& stateFolder) {
    return std::string(kSynopsis)
        .append(kOptions)
        .append("The run log is " + stateFolder + "/Orvenda.Log.\n")
        .append(kExitStatus);
}

std::string_view VersionText() { return "orvenda " ORVENDA_VERSION "\n"; }

}  // namespace orvenda::batch
