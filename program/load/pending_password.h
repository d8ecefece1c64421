#pragma once

// Generated passwords between the moment each is made for a new user and the moment its
// create's outcome is known. They wait in "Orvenda.PendingPassword" in the state folder,
// readable only by their owner and saved to disk before the create is sent, so that a load
// stopped meanwhile (killed, or its target gone) leaves them for the next one to settle. The
// last record is the create in flight; those before it are unconfirmed: their creates were
// in flight on a domain controller that died, and wait until it answers again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    bool unconfirmed = false;  // its server died with the create in flight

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
    const std::vector<HeldPassword>& held() const { return held_; }
    // The create in flight: the last record, unless it is unconfirmed.
    const HeldPassword* inFlight() const;

    // Adds `password` after the records held, saved to disk; raises a RunError when it cannot.
    void Hold(HeldPassword password);
    // Marks the create in flight unconfirmed, saved to disk.
    void MarkInFlightUnconfirmed();
    // Drops the record of `userName` on `server`, saved to disk; raises a RunError when it
    // cannot.
    void Drop(const HeldPassword& password);
    // Drops every record, saved to disk; raises a RunError when it cannot.
    void Clear();

  private:
    // Replaces the whole record by what is held; a crash meanwhile leaves the old or the new.
    void Rewrite();

    std::string path_;
    platform::system::FileDescriptor fd_;
    std::vector<HeldPassword> held_;
};

}  // namespace orvenda
