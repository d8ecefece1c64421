// Halvern's UNC path handling on arbitrary paths: the parts of a UNC path put back together
// give the path, and a path resolved through a share of this computer's embedded database
// stays under the share's folder, in the folder's own style, and fits the platform's buffer.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "library/export_guard.h"
#include "library/unc_path.h"
#include "platform/netapi/netapi.h"
#include "platform/system/computer_name.h"
#include "platform/system/unicode_text.h"
#include "tests/fuzz/require.h"

namespace orvenda::fuzz {
namespace {

constexpr std::string_view kPosixShare = "posix";
constexpr std::string_view kPosixFolder = "/srv/posix";
constexpr std::string_view kWindowsShare = "windows";
constexpr std::string_view kWindowsFolder = "D:\\Shares\\Windows";

// A fresh embedded database in a temporary folder for the fuzzer's process, removed at exit.
class ShareDatabase {
  public:
    ShareDatabase() {
        char folder[] = "/tmp/orvenda-unc-fuzz.XXXXXX";
        Require(::mkdtemp(folder) != nullptr, "a temporary folder can be made");
        folder_ = folder;
        ::setenv("ORVENDA_NETAPI", "embedded", 1);
        ::setenv("ORVENDA_SAM_DB", (folder_ / "sam.db").c_str(), 1);
        AddShare(kPosixShare, kPosixFolder);
        AddShare(kWindowsShare, kWindowsFolder);
    }
    ~ShareDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ShareDatabase(const ShareDatabase&) = delete;
    ShareDatabase& operator=(const ShareDatabase&) = delete;

  private:
    static void AddShare(std::string_view name, std::string_view folder) {
        std::string netname(name);
        std::string path(folder);
        std::string remark;
        netapi::SHARE_INFO_2 share{
            netname.data(), netapi::STYPE_DISKTREE, remark.data(), 0, 0, 0, path.data(), nullptr};
        Require(netapi::NetShareAdd(nullptr, 2, reinterpret_cast<const uint8_t*>(&share),
                                    nullptr) == netapi::NERR_Success,
                "the fuzzer's shares can be added");
    }

    std::filesystem::path folder_;
};

void SplitAndJoin(std::string_view path) {
    const auto unc = halvern::SplitUncPath(path);
    Require(unc.has_value() == path.starts_with("\\\\"), "a UNC path is one that starts \\\\");
    if (!unc) return;
    Require(unc->machine.find('\\') == std::string_view::npos, "a machine has no backslash");
    Require(unc->share.find('\\') == std::string_view::npos, "a share has no backslash");
    Require(unc->remainder.empty() || unc->remainder.front() == '\\',
            "the remainder starts with its backslash");
    std::string joined = "\\\\" + std::string(unc->machine);
    if (path.size() > joined.size()) joined += "\\" + std::string(unc->share);
    joined += unc->remainder;
    Require(joined == path, "the parts make up the path");

    const std::string local = halvern::JoinLocalPath(kPosixFolder, unc->remainder);
    Require(local.starts_with(kPosixFolder), "a joined path starts with the share's folder");
    Require(local.size() == kPosixFolder.size() + unc->remainder.size(),
            "a joined path keeps every byte of the remainder");
    Require(local.find('\\') == std::string::npos, "a POSIX path has no backslash");
}

void Resolve(const std::string& path) {
    const std::string unchanged = "(not set)";
    std::string local = unchanged;
    netapi::NET_API_STATUS status = netapi::NERR_Success;
    try {
        status = halvern::UncToLocalPath(path.c_str(), local);
    } catch (const halvern::TextTooLong&) {
        // A path, or the local path it resolves to, of more than 255 characters is refused.
        Require(local == unchanged, "a refused path leaves the local path alone");
        return;
    }
    if (status != netapi::NERR_Success) {
        Require(local == unchanged, "a failed lookup leaves the local path alone");
        return;
    }
    const auto decoded = platform::system::DecodeUtf8(local);
    Require(decoded.valid && decoded.characters.size() <= 255,
            "a local path is valid UTF-8 of at most 255 characters");
    const auto unc = halvern::SplitUncPath(path);
    if (unc && unc->share == kPosixShare) {
        Require(local.starts_with(kPosixFolder), "a POSIX share's path is under its folder");
        Require(local.find('\\') == std::string::npos, "a POSIX share's path has no backslash");
    }
    if (unc && unc->share == kWindowsShare) {
        Require(local.starts_with(kWindowsFolder), "a Windows share's path is under its folder");
    }
}

}  // namespace
}  // namespace orvenda::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const orvenda::fuzz::ShareDatabase database;
    return 0;
}

// Input: a byte that says whether the path names this computer, then the path. Naming it
// lets the lookups reach its shares, whose names no fuzzer would guess.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string path(reinterpret_cast<const char*>(data + 1), size - 1);
    path = path.substr(0, path.find('\0'));  // a C string argument ends at its first NUL
    orvenda::fuzz::SplitAndJoin(path);
    if ((data[0] & 1) != 0) path = "\\\\" + platform::system::ComputerName() + "\\" + path;
    orvenda::fuzz::Resolve(path);
    return 0;
}
