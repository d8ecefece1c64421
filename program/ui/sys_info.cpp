#include "program/ui/sys_info.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/system/launcher.h"

namespace orvenda::ui {
namespace {

using platform::system::Registry;
using platform::system::RegistryKey;
using platform::system::RegistryRoot;

// Query, set, create, enumerate, notify and read control: the rights the key is opened with.
constexpr uint32_t kKeyAccess = 0x2003F;
constexpr std::size_t kValueBufferBytes = 1024;

constexpr const char* kSysInfoPathKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kSysInfoPathValue = "PATH";
constexpr const char* kSysInfoFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kSysInfoFolderValue = "MSINFO";
constexpr const char* kSysInfoProgramName = "\\MSINFO32.EXE";

// Closes an opened key when it goes.
class OpenedKey {
  public:
    OpenedKey(Registry& registry, RegistryKey key) : registry_(registry), key_(key) {}
    ~OpenedKey() { registry_.CloseKey(key_); }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;

  private:
    Registry& registry_;
    RegistryKey key_;
};

// A 32-bit number as this program has always written it: the hexadecimal digits of its bytes
// from the last byte to the first, each byte without a leading zero, read as one hexadecimal
// number. A byte below 0x10 so loses a digit: 0x105 is written as 21 (0x15), not 261.
std::optional<std::string> NumberText(std::span<const std::byte> bytes) {
    std::string digits;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        std::array<char, 2> digitsOfByte{};
        const auto end = std::to_chars(digitsOfByte.data(), digitsOfByte.data() + 2,
                                       std::to_integer<unsigned>(*byte), 16)
                             .ptr;
        digits.append(digitsOfByte.data(), end);
    }
    uint64_t number = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, number, 16);
    if (error != std::errc{} || end != last) return std::nullopt;
    return std::to_string(number);
}

}  // namespace

bool GetKeyValue(Registry& registry, RegistryRoot keyRoot, const std::string& keyName,
                 const std::string& subKeyRef, std::string& keyVal) {
    RegistryKey key = 0;
    if (registry.OpenKey(keyRoot, keyName, kKeyAccess, key) != platform::system::kErrorSuccess) {
        keyVal.clear();
        return false;
    }
    const OpenedKey opened(registry, key);

    std::array<std::byte, kValueBufferBytes> buffer{};
    uint32_t type = 0;
    uint32_t size = kValueBufferBytes;
    if (registry.QueryValue(key, subKeyRef, type, buffer, size) !=
        platform::system::kErrorSuccess) {
        keyVal.clear();
        return false;
    }
    std::span<const std::byte> data(buffer.data(), std::min<std::size_t>(size, buffer.size()));
    if (!data.empty() && data.back() == std::byte{0}) data = data.first(data.size() - 1);

    if (type == platform::system::kRegSz) {
        keyVal.assign(reinterpret_cast<const char*>(data.data()), data.size());
    } else if (type == platform::system::kRegDword) {
        if (const auto text = NumberText(data)) keyVal = *text;
    }
    return true;
}

bool StartSysInfoProgram(Registry& registry) {
    std::string program;
    if (!GetKeyValue(registry, RegistryRoot::LocalMachine, kSysInfoPathKey, kSysInfoPathValue,
                     program)) {
        std::string folder;
        if (!GetKeyValue(registry, RegistryRoot::LocalMachine, kSysInfoFolderKey,
                         kSysInfoFolderValue, folder)) {
            return false;
        }
        program = folder + kSysInfoProgramName;
        std::error_code unreadable;
        if (!std::filesystem::is_regular_file(program, unreadable)) return false;
    }
    return !platform::system::StartProgram({program});
}

}  // namespace orvenda::ui
