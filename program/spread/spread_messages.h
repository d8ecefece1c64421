#pragma once

// What a spread load's parent and its per-DC workers say to each other over their pipes: the
// worker's settings once, then one request per line and one outcome per request, in order.
// Each message is a frame: its length, then its fields, each number as 4 bytes and each text
// as its length and its bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/accounts/operation_result.h"
#include "program/datafiles/directive_state.h"
#include "program/run/run_state.h"

namespace orvenda {

// How a worker applies every line it is sent.
struct WorkerSetup {
    std::string server;       // the DC, as "\\name"
    int32_t dcIndex = 0;      // its place among the load's DCs, which names its records
    std::string stateFolder;  // where its pending password records go
    int32_t action = kActionAddIgnoreExisting;
    bool mustChange = true;
};

// An account the line needs that this load made on another DC: the worker waits until it has
// replicated to its own.
struct AwaitedAccount {
    enum class Kind : int32_t { User, GlobalGroup, LocalGroup };
    std::string name;
    Kind kind = Kind::User;

    bool operator==(const AwaitedAccount&) const = default;
};

struct LineRequest {
    FileKind kind = FileKind::User;
    DirectiveState state;
    std::vector<std::pair<std::optional<std::string>, std::string>> fields;  // name, value
    std::string password;       // a new user's, should the add find the user missing
    int32_t passwordSlot = -1;  // the record it is held in before the create; -1: none
    std::vector<AwaitedAccount> awaited;
};

struct AppliedLine {
    OperationResult result;
    bool passwordHeld = false;     // the password was held for a create that was sent
    std::vector<std::string> log;  // the run log's lines for the line, as the worker wrote them
    std::vector<std::string> problems;  // the library's explanations the run is to show
};

std::string Encode(const WorkerSetup& setup);
std::string Encode(const LineRequest& request);
std::string Encode(const AppliedLine& applied);
// Each raises a RunError on a message cut short or malformed.
WorkerSetup DecodeSetup(const std::string& frame);
LineRequest DecodeRequest(const std::string& frame);
AppliedLine DecodeApplied(const std::string& frame);

// Writes a whole frame of `payload` to the socket `fd`; false when the other end is gone.
bool WriteFrame(int fd, const std::string& payload);
// The next frame's payload; nothing at the end of the stream (the other end closed it).
// Raises a RunError on a stream cut off within a frame.
std::optional<std::string> ReadFrame(int fd);

}  // namespace orvenda
