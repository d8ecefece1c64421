/*
 * Turns the messages between a spread load and its workers into bytes and back, and carries them
 * over a stream socket. The Encode functions write 32-bit numbers and length-prefixed texts in a
 * fixed order, with nothing to name a field, so a change to one needs the same change in the
 * matching decoder. WriteFrame puts the payload's length in front, which tells ReadFrame where the
 * message ends. A payload that is too short or too long for its decoder raises a RunError.
 */
#include "program/spread/spread_messages.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "program/run/run_error.h"

namespace orvenda {
namespace {

// Builds a payload through chained calls. Take moves the text out, so it has to be the last call.
class FrameWriter {
  public:
    FrameWriter& Number(int32_t value) {
        char bytes[sizeof value];
        // Copies the number in the machine's own byte order, which is enough because both ends of
        // the socket pair are on one computer.
        std::memcpy(bytes, &value, sizeof value);
        text_.append(bytes, sizeof value);
        return *this;
    }
    FrameWriter& Text(const std::string& value) {
        // The length in front lets a text hold any byte, zero included: "abc" takes 4 + 3 = 7
        // bytes.
        Number(static_cast<int32_t>(value.size()));
        text_.append(value);
        return *this;
    }
    FrameWriter& Texts(const std::vector<std::string>& values) {
        // The count comes first, then the texts with their own lengths: {"ab", ""} takes 4 + 6 + 4
        // = 14 bytes.
        Number(static_cast<int32_t>(values.size()));
        for (const std::string& value : values) Text(value);
        return *this;
    }
    std::string Take() { return std::move(text_); }

  private:
    std::string text_;
};

// Walks through a payload from front to back. It keeps a reference and no copy, so the frame must
// outlive the reader.
class FrameReader {
  public:
    explicit FrameReader(const std::string& frame) : frame_(frame) {}

    int32_t Number() {
        int32_t value = 0;
        std::memcpy(&value, Take(sizeof value), sizeof value);
        return value;
    }
    // A count of what follows, which cannot be more than the bytes left.
    std::size_t Count() {
        const int32_t count = Number();
        // A text needs one byte per unit of its count and a list entry at least four, so with 10
        // bytes left a count of 11 must be wrong. Refusing it here also keeps a bad count from
        // making a list or text reserve a huge amount of memory.
        if (count < 0 || static_cast<std::size_t>(count) > frame_.size() - at_) Malformed();
        return static_cast<std::size_t>(count);
    }
    bool Flag() { return Number() != 0; }
    std::string Text() {
        const std::size_t size = Count();
        return std::string(Take(size), size);
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> values(Count());
        for (std::string& value : values) value = Text();
        return values;
    }
    template <typename Enum>
    Enum Choice() {
        return static_cast<Enum>(Number());
    }
    // The whole frame was read.
    void End() const {
        // Bytes left over mean that the writer put in more than this decoder reads.
        if (at_ != frame_.size()) Malformed();
    }

  private:
    [[noreturn]] static void Malformed() {
        throw RunError("A spread load's worker sent a message that cannot be read.");
    }
    const char* Take(std::size_t size) {
        // at_ is never beyond the end, so this subtraction cannot wrap, whereas adding size to at_
        // could.
        if (size > frame_.size() - at_) Malformed();
        const char* start = frame_.data() + at_;
        at_ += size;
        return start;
    }

    const std::string& frame_;
    std::size_t at_ = 0;
};

template <typename Enum>
int32_t Code(Enum value) {
    return static_cast<int32_t>(value);
}

}  // namespace

std::string Encode(const WorkerSetup& setup) {
    return FrameWriter()
        .Text(setup.server)
        .Number(setup.dcIndex)
        .Text(setup.stateFolder)
        .Number(setup.action)
        .Number(setup.mustChange ? 1 : 0)
        .Take();
}

WorkerSetup DecodeSetup(const std::string& frame) {
    FrameReader reader(frame);
    WorkerSetup setup;
    setup.server = reader.Text();
    setup.dcIndex = reader.Number();
    setup.stateFolder = reader.Text();
    setup.action = reader.Number();
    setup.mustChange = reader.Flag();
    reader.End();
    return setup;
}

std::string Encode(const LineRequest& request) {
    FrameWriter writer;
    writer.Number(Code(request.kind))
        .Number(Code(request.state.groupType))
        .Number(Code(request.state.mode))
        .Number(static_cast<int32_t>(request.fields.size()));
    for (const auto& [name, value] : request.fields) {
        // The flag tells a field without a name from one whose name is empty, since both write an
        // empty text here.
        writer.Number(name ? 1 : 0).Text(name.value_or("")).Text(value);
    }
    writer.Text(request.password)
        .Number(request.passwordSlot)
        .Number(static_cast<int32_t>(request.awaited.size()));
    for (const AwaitedAccount& account : request.awaited) {
        writer.Text(account.name).Number(Code(account.kind));
    }
    return writer.Take();
}

LineRequest DecodeRequest(const std::string& frame) {
    FrameReader reader(frame);
    LineRequest request;
    request.kind = reader.Choice<FileKind>();
    request.state.groupType = reader.Choice<GroupType>();
    request.state.mode = reader.Choice<RelationshipMode>();
    request.fields.resize(reader.Count());
    for (auto& [name, value] : request.fields) {
        const bool named = reader.Flag();
        // The name's text is in the frame even for an unnamed field, so it has to be read in both
        // cases to reach the value.
        std::string text = reader.Text();
        if (named) name = std::move(text);
        value = reader.Text();
    }
    request.password = reader.Text();
    request.passwordSlot = reader.Number();
    request.awaited.resize(reader.Count());
    for (AwaitedAccount& account : request.awaited) {
        account.name = reader.Text();
        account.kind = reader.Choice<AwaitedAccount::Kind>();
    }
    reader.End();
    return request;
}

std::string Encode(const AppliedLine& applied) {
    // The three lists carry their own counts, so an empty one still takes four bytes and the next
    // begins where the decoder expects it.
    FrameWriter writer;
    writer.Number(applied.result.failed ? 1 : 0)
        .Number(applied.result.accountCreated ? 1 : 0)
        .Number(applied.passwordHeld ? 1 : 0)
        .Texts(applied.log)
        .Texts(applied.problems)
        .Texts(applied.result.errors)
        .Number(static_cast<int32_t>(applied.result.calls.size()));
    for (const CallOutcome& call : applied.result.calls) {
        writer.Number(Code(call.step))
            .Text(call.account)
            .Text(call.group)
            .Number(call.status)
            .Text(call.problem)
            .Number(call.retries);
    }
    return writer.Take();
}

AppliedLine DecodeApplied(const std::string& frame) {
    FrameReader reader(frame);
    AppliedLine applied;
    applied.result.failed = reader.Flag();
    applied.result.accountCreated = reader.Flag();
    applied.passwordHeld = reader.Flag();
    applied.log = reader.Texts();
    applied.problems = reader.Texts();
    applied.result.errors = reader.Texts();
    applied.result.calls.resize(reader.Count());
    for (CallOutcome& call : applied.result.calls) {
        call.step = reader.Choice<CallStep>();
        call.account = reader.Text();
        call.group = reader.Text();
        call.status = reader.Number();
        call.problem = reader.Text();
        call.retries = reader.Number();
    }
    reader.End();
    return applied;
}

bool WriteFrame(int fd, const std::string& payload) {
    // The length counts the payload without its own four bytes: a payload of 10 bytes is sent as
    // 14.
    std::string frame = FrameWriter().Number(static_cast<int32_t>(payload.size())).Take();
    frame += payload;
    std::size_t written = 0;
    // One send may take only a part: if 6 of 14 bytes go out, the next call starts at byte 6 with
    // 8 left.
    while (written < frame.size()) {
        // A worker gone is an answer, not a SIGPIPE.
        const ssize_t count =
            ::send(fd, frame.data() + written, frame.size() - written, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        // Any other failure comes back as false, and the caller decides what to report.
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

namespace {

// Reads exactly `size` bytes; false at the end of the stream before the first one.
bool ReadExactly(int fd, char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        // A stream keeps no message borders, so a read may return fewer bytes than asked for; the
        // loop goes on from where the last one stopped.
        const ssize_t count = ::read(fd, into + got, size - got);
        if (count < 0 && errno == EINTR) continue;
        // A worker that ended with lines still unread resets the connection.
        if ((count == 0 || (count < 0 && errno == ECONNRESET)) && got == 0) return false;
        // Reached when the stream ends after some bytes have come, or on a read error not handled
        // above.
        if (count <= 0) throw RunError("A spread load's worker was cut off mid-message.");
        got += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadFrame(int fd) {
    int32_t size = 0;
    // A stream that ends between two messages gives an empty result, not an error: the other end
    // has simply closed.
    if (!ReadExactly(fd, reinterpret_cast<char*>(&size), sizeof size)) return std::nullopt;
    // Checked before the cast below, which would turn a negative size into an enormous one.
    if (size < 0) throw RunError("A spread load's worker sent a message that cannot be read.");
    std::string payload(static_cast<std::size_t>(size), '\0');
    // An empty payload needs no read. A false here means the stream ended right after the length,
    // which is still in the middle of a message and so raises an error.
    if (size > 0 && !ReadExactly(fd, payload.data(), payload.size())) {
        throw RunError("A spread load's worker was cut off mid-message.");
    }
    return payload;
}

}  // namespace orvenda
