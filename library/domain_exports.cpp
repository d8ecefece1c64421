// GetDomainServer, FindDomainController and GetDomainName.

#include <string>

#include "library/conversions.h"
#include "library/export_guard.h"
#include "library/halvern.h"
#include "library/net_buffer.h"
#include "library/receive_buffers.h"

using halvern::ReturnStatus;
using halvern::ToWide;

namespace {

// The caller's 256-byte buffer, which these exports receive through a pointer to a pointer.
char* ResultBuffer(char** result) {
    // Either level may be null: the caller's pointer, or the buffer pointer it holds. Both end in
    // the same throw, which ReturnStatus turns into status 87.
    if (result == nullptr || *result == nullptr) throw halvern::NullArgument();
    return *result;
}

void WriteResult(const char* text, char* destination) {
    halvern::ReceiveBuffers texts;
    texts.Queue(text, destination);
    texts.Write();
}

}  // namespace

int32_t GetDomainServer(const char* server, const char* domainName, char** result) {
    return ReturnStatus([&] {
        // Checked before the platform call, so a null result pointer is refused without contacting
        // any server.
        char* const destination = ResultBuffer(result);
        halvern::NetBuffer controller;
        // The strings made by ToWide are temporaries that live until the end of this full
        // expression, so their c_str pointers hold for the whole call; keeping such a pointer in a
        // variable would leave it dangling.
        const auto status = netapi::NetGetDCName(ToWide(server).c_str(), ToWide(domainName).c_str(),
                                                 controller.receive());
        if (status == netapi::NERR_Success) {
            // The name as the platform gives it, with its two leading backslashes.
            WriteResult(controller.as<char>(), destination);
        }
        return status;
    });
}

int32_t FindDomainController(const char* domainName, int32_t flags, char** controller,
                             char** domain) {
    return ReturnStatus([&] {
        char* const controllerDestination = ResultBuffer(controller);
        char* const domainDestination = ResultBuffer(domain);
        halvern::NetBuffer info;
        // The cast keeps the bit pattern, so a flag in the top bit survives: -2147483648 arrives
        // as 0x80000000.
        const auto status = netapi::DsGetDcName(nullptr, ToWide(domainName).c_str(),
                                                static_cast<uint32_t>(flags), info.receive());
        if (status == netapi::NERR_Success && info.get() != nullptr) {
            const auto* found = info.as<netapi::DOMAIN_CONTROLLER_INFO>();
            // The record belongs to info, which is declared outside this block and so outlives
            // both Queue calls and the Write.
            halvern::ReceiveBuffers texts;
            texts.Queue(found->DomainControllerName, controllerDestination);
            texts.Queue(found->DomainName, domainDestination);
            texts.Write();
        }
        return status;
    });
}

int32_t GetDomainName(const char* server, char** result) {
    return ReturnStatus([&] {
        char* const destination = ResultBuffer(result);
        halvern::NetBuffer info;
        // Level 100 fixes the layout of the returned record and must match the WKSTA_INFO_100 cast
        // below. On a computer outside any domain, the langroup member holds its workgroup's name.
        const auto status = netapi::NetWkstaGetInfo(ToWide(server).c_str(), 100, info.receive());
        if (status == netapi::NERR_Success && info.get() != nullptr) {
            WriteResult(info.as<netapi::WKSTA_INFO_100>()->wki100_langroup, destination);
        }
        return status;
    });
}
