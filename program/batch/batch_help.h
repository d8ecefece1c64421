#pragma once

#include <string>
#include <string_view>

namespace orvenda::batch {

// The command line's form, as --help and every usage error show it.
std::string_view Synopsis();

// What `orvenda --help` prints: one screen, naming where the run log goes, `stateFolder`.
std::string HelpText(const std::string& stateFolder);

// What `orvenda --version` prints.
std::string_view VersionText();

}  // namespace orvenda::batch
