/*
 * Words a stopped read-only command from gsLastError as it stands now, so call it before another
 * command fails.
 */
#include "program/commands/read_only_command.h"

namespace orvenda {

std::string StoppedRunText(std::string_view command,
                           const std::vector<std::string>& preprocessing) {
    std::string text = std::string(command) + " stopped: " + gsLastError + "\n";
    for (const std::string& line : preprocessing) text += line + "\n";
    return text;
}

}  // namespace orvenda
