#pragma once

// A generated password between the moment it is made for a new user and the moment the
// create's outcome is known. It waits in "Orvenda.PendingPassword" in the state folder,
// readable only by its owner and saved to disk before the create is sent, so that a load
// stopped meanwhile (killed, or its target gone) leaves it for the next one to settle.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/file_descriptor.h"

namespace orvenda {

inline constexpr const char* kPendingPasswordFileName = "Orvenda.PendingPassword";

// The record of one of a spread load's workers, `dcIndex` among the DCs, for its `slot`th
// create in flight: "Orvenda.PendingPassword.DC.SLOT".
std::string WorkerPendingPasswordFileName(std::size_t dcIndex, int32_t slot);

struct HeldPassword {
    std::string server;  // the target the user was found missing on
    std::string userName;
    std::string password;

    bool operator==(const HeldPassword&) const = default;
};

class PendingPassword {
  public:
    // Opens the record named `fileName` in the state folder, or creates it empty; raises a
    // RunError with the system's reason when it cannot. What an earlier run left there is held().
    explicit PendingPassword(std::string_view fileName = kPendingPasswordFileName);
    // Removes the record when it holds nothing.
    ~PendingPassword();
    PendingPassword(const PendingPassword&) = delete;
    PendingPassword& operator=(const PendingPassword&) = delete;

    const std::string& path() const { return path_; }
    const std::optional<HeldPassword>& held() const { return held_; }

    // Replaces the record by `password`, saved to disk; raises a RunError when it cannot.
    void Hold(HeldPassword password);
    // Empties the record; raises a RunError when it cannot.
    void Clear();

  private:
    std::string path_;
    platform::system::FileDescriptor fd_;
    std::optional<HeldPassword> held_;
};

}  // namespace orvenda
