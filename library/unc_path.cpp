/*
 * Resolves a UNC path by asking the named machine which folder its share stands for.
 * UncToLocalPath splits the path, looks the share up at level 2 and joins the folder with the
 * remainder; other paths need no platform call.
 */
#include "library/unc_path.h"

#include <algorithm>

#include "library/conversions.h"
#include "library/net_buffer.h"

namespace halvern {
namespace {

constexpr std::string_view kUncPrefix = "\\\\";

// The length of the part that starts `text`: up to the next backslash or the end.
std::size_t PartLength(std::string_view text) { return std::min(text.find('\\'), text.size()); }

}  // namespace

// \\srv\data\a\b gives "srv", "data" and "\a\b". The parts are views into `path` and must not
// outlive its text.
std::optional<UncPath> SplitUncPath(std::string_view path) {
    if (!path.starts_with(kUncPrefix)) return std::nullopt;
    std::string_view rest = path.substr(kUncPrefix.size());
    const std::string_view machine = rest.substr(0, PartLength(rest));
    // For \\srv alone, 3 + 1 exceeds the 3 characters left; without the minimum, remove_prefix
    // would run past the end.
    rest.remove_prefix(std::min(machine.size() + 1, rest.size()));  // the machine and its backslash
    const std::string_view share = rest.substr(0, PartLength(rest));
    return UncPath{machine, share, rest.substr(share.size())};
}

std::string JoinLocalPath(std::string_view shareFolder, std::string_view remainder) {
    std::string tail(remainder);
    if (shareFolder.starts_with('/')) std::replace(tail.begin(), tail.end(), '\\', '/');
    return std::string(shareFolder) + tail;
}

netapi::NET_API_STATUS UncToLocalPath(const char* path, std::string& localPath) {
    std::string wide = ToWide(path);
    const std::optional<UncPath> unc = SplitUncPath(wide);
    if (!unc) {
        // Moving `wide` is possible only here, where no views into it exist.
        localPath = std::move(wide);
        return netapi::NERR_Success;
    }
    const std::string machine = std::string(kUncPrefix) + std::string(unc->machine);
    const std::string share(unc->share);
    NetBuffer result;
    const auto status =
        netapi::NetShareGetInfo(machine.c_str(), share.c_str(), 2, result.receive());
    if (status == netapi::NERR_Success && result.get() != nullptr) {
        localPath = CheckedWide(
            JoinLocalPath(TextOf(result.as<netapi::SHARE_INFO_2>()->shi2_path), unc->remainder));
    }
    return status;
}

}  // namespace halvern
