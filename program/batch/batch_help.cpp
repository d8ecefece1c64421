#include "program/batch/batch_help.h"

namespace orvenda::batch {
namespace {

constexpr std::string_view kSynopsis =
    "Usage: orvenda [--machine NAME | --domain NAME [--spread]] [--no-pdc] [--yes]\n"
    "               [--groups FILE] [--users FILE] [--relationships FILE]\n"
    "               [--action add-ignore|add-update|delete] [--log-dir DIR]\n"
    "               [--passwords none|username|random|strong] [--no-must-change]\n"
    "               [--no-pause] [--check | --test | --resume] [--version] [--help]\n"
    "               [--preview | --verify] [--format text|json] [--dc-wait SECONDS]\n";

constexpr std::string_view kOptions =
    "No arguments: the window. With them it runs here, with the window's defaults:\n"
    "  --machine NAME      the database of machine NAME (default: this computer)\n"
    "  --domain NAME       the database of the primary domain controller of NAME\n"
    "  --no-pdc / --spread the machine itself, not its PDC / all writable DCs of it\n"
    "  --groups, --users, --relationships FILE   the data files (one at least)\n"
    "  --action            add-ignore (default), add-update (existing too), delete\n"
    "  --passwords         none (default), username, random or strong (UserPass.txt)\n"
    "  --no-must-change    new users need not change their password at first logon\n"
    "  --no-pause          no pause of a second every 100 lines of the load\n"
    "  --dc-wait SECONDS   wait for a target that stops answering (default 30)\n"
    "  --yes               start the load without asking (no terminal: declined)\n"
    "  --check / --test    files only, no target / add and delete a test user\n"
    "  --preview, --verify  a run's forecast / what holds; no change; --format json\n"
    "  --resume            finish an interrupted load with its files and settings\n"
    "  --log-dir DIR       the folder of the run log, UserPass.txt and the journal\n"
    "Ctrl-C during the load asks whether to cancel; a second Ctrl-C confirms.\n";

constexpr std::string_view kExitStatus =
    "Exit: 0 done, 2 items invalid or rejected, 3 cancelled, 1 failed, 64 usage.\n";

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
