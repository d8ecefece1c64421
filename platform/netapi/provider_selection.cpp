/*
 * Picks the provider that serves this process and reads the smb.conf settings the pick depends on.
 * The first call of ActiveProvider gathers the environment and, where the samba provider is built
 * in, Samba's configuration; ChooseProvider turns these into a kind or a problem, and the matching
 * provider is built and, on request, wrapped as read-only. The result stays in a function-local
 * static, so later calls neither read nor choose again. Both smb.conf readers share one line
 * walker and differ in when they stop it.
 */
#include "platform/netapi/provider_selection.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/netapi/diagnostics.h"
#include "platform/netapi/embedded/embedded_provider.h"
#include "platform/netapi/provider.h"
#include "platform/netapi/read_only_provider.h"
#include "platform/netapi/unavailable_provider.h"
#ifdef HALVERN_SAMBA_PROVIDER
#include "platform/netapi/samba/samba_provider.h"
#endif

namespace netapi {
namespace {

#ifdef HALVERN_SAMBA_PROVIDER
// Defined in both builds, so that ordinary code can test it; only uses of the samba namespace need
// the preprocessor, since its header is included in this build alone.
constexpr bool kSambaProviderBuilt = true;
#else
constexpr bool kSambaProviderBuilt = false;
#endif

// smb.conf keys and values ignore case and the spaces inside keys ("server role").
std::string Normalized(std::string_view text, bool dropInnerSpaces) {
    std::string result;
    for (const char c : text) {
        // Keys and section headers drop inner spaces, but a value such as "member server" keeps
        // them, because IsDomainRole compares it with the space in place.
        if (dropInnerSpaces && (c == ' ' || c == '\t')) continue;
        result += static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    }
    const auto first = result.find_first_not_of(" \t");
    // A file with CRLF line ends leaves a \r at the end of what getline returns; it is cut here
    // together with trailing blanks.
    const auto last = result.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : result.substr(first, last - first + 1);
}

// Compares exactly, so `role` must already be trimmed and in lower case, as ForEachGlobalSetting
// hands it over.
bool IsDomainRole(const std::string& role) {
    static constexpr std::string_view kRoles[] = {"member server",
                                                  "member",
                                                  "classic primary domain controller",
                                                  "pdc",
                                                  "classic backup domain controller",
                                                  "bdc",
                                                  "active directory domain controller",
                                                  "dc"};
    return std::find(std::begin(kRoles), std::end(kRoles), role) != std::end(kRoles);
}

// Calls `visit(key, value)` for each setting of the [global] section, keys without spaces and
// both in lower case, until it returns false.
template <typename Visit>
void ForEachGlobalSetting(std::istream& smbConf, const Visit& visit) {
    bool inGlobal = true;  // settings before any section header count as global
    std::string line;
    while (std::getline(smbConf, line)) {
        const std::string text = Normalized(line, false);
        if (text.empty() || text[0] == '#' || text[0] == ';') continue;
        if (text[0] == '[') {
            // "[ Global ]" becomes "[global]" and matches. Any other header switches collecting
            // off until [global] appears again.
            inGlobal = Normalized(text, true) == "[global]";
            continue;
        }
        const auto equals = text.find('=');
        if (!inGlobal || equals == std::string::npos) continue;
        if (!visit(Normalized(text.substr(0, equals), true),
                   Normalized(text.substr(equals + 1), false))) {
            return;
        }
    }
}

// The provider chosen for this process, or, when none can serve, the reason why.
struct ActiveChoice {
    std::unique_ptr<Provider> provider;
    std::string problem;
};

ActiveChoice MakeActiveProvider() {
    bool joined = false;
    if (kSambaProviderBuilt) {
        // A configuration that cannot be opened counts as not joined, which leads to the embedded
        // provider unless the environment forces another.
        std::ifstream smbConf(kSambaConfigPath);
        joined = smbConf && IsDomainMemberBySambaConfig(smbConf);
    }
    const ProviderChoice choice =
        ChooseProvider(std::getenv("ORVENDA_NETAPI"), joined, kSambaProviderBuilt);
    // An empty `kind` equals neither enumerator, so a request that cannot be served falls through
    // to the last return.
    if (choice.kind == ProviderKind::Embedded) return {embedded::MakeEmbeddedProvider(), {}};
#ifdef HALVERN_SAMBA_PROVIDER
    if (choice.kind == ProviderKind::Samba) return {samba::MakeSambaProvider(), {}};
#endif
    // No provider can serve: every call answers ERROR_NOT_SUPPORTED.
    return {MakeUnavailableProvider(), choice.problem};
}

ActiveChoice MakeActiveProviderWithAccess() {
    ActiveChoice choice = MakeActiveProvider();
    const char* readOnly = std::getenv(kReadOnlyVariable);
    // Only the exact text 1 switches this on. The wrapper takes over the provider, while `problem`
    // stays in the choice for ActiveProvider to report.
    if (readOnly != nullptr && std::string_view(readOnly) == "1") {
        choice.provider = MakeReadOnlyProvider(std::move(choice.provider));
    }
    return choice;
}

}  // namespace

// A null or empty `forced` leaves the choice to the other two arguments: joined and built gives
// Samba, while joined but not built gives Embedded without a problem. A forced name is never
// replaced by another provider: "samba" without the build gives no kind. Names are compared with
// case, so "Samba" is reported as unknown.
ProviderChoice ChooseProvider(const char* forced, bool joinedToDomain, bool sambaBuilt) {
    const std::string_view name = forced == nullptr ? "" : forced;
    if (name == "embedded") return {ProviderKind::Embedded, {}};
    if (name == "samba" || (name.empty() && joinedToDomain && sambaBuilt)) {
        if (sambaBuilt) return {ProviderKind::Samba, {}};
        return {std::nullopt,
                "ORVENDA_NETAPI=samba asks for the samba provider, but this copy of Halvern was "
                "built without it: Samba's libnetapi (Debian package samba-dev) was not found "
                "when it was built. Install samba-dev and rebuild, or unset ORVENDA_NETAPI to "
                "use this computer's own account database."};
    }
    if (!name.empty()) {
        return {std::nullopt, "ORVENDA_NETAPI=" + std::string(name) +
                                  " names no provider: use ORVENDA_NETAPI=embedded or samba."};
    }
    return {ProviderKind::Embedded, {}};
}

bool IsDomainMemberBySambaConfig(std::istream& smbConf) {
    bool member = false;
    ForEachGlobalSetting(smbConf, [&](const std::string& key, const std::string& value) {
        // Each setting overwrites `member`, so the walk must stop at the first match; otherwise a
        // following "workgroup = x" would set it back to false.
        member = (key == "security" && (value == "ads" || value == "domain")) ||
                 (key == "serverrole" && IsDomainRole(value));
        return !member;
    });
    return member;
}

std::string GlobalSambaSetting(std::istream& smbConf, std::string_view key) {
    const std::string wanted = Normalized(key, true);
    std::string found;
    ForEachGlobalSetting(smbConf, [&](const std::string& name, const std::string& value) {
        if (name == wanted) found = value;
        return true;  // the last setting of a key counts
    });
    return found;
}

Provider& ActiveProvider() {
    // Initialized once, even when several threads arrive together. Changes to the environment or
    // smb.conf after that have no effect in this process.
    static const ActiveChoice active = MakeActiveProviderWithAccess();
    // Every call that fails for want of a provider carries the reason.
    if (!active.problem.empty()) ReportProblem(active.problem);
    return *active.provider;
}

}  // namespace netapi
