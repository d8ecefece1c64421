// CreateGroup, DeleteGroup, GetGroupInfo, SetGroupInfo: global groups when the selector is
// nonzero, local groups when it is 0.

#include <string>

#include "library/conversions.h"
#include "library/export_guard.h"
#include "library/halvern.h"
#include "library/net_buffer.h"
#include "library/receive_buffers.h"

using halvern::AsBuffer;
using halvern::ReturnStatus;
using halvern::ToWide;

namespace {

// Queues a level-1 result's name and comment for the record's buffers.
template <typename GroupInfo1>
void QueueGroupInfo1(const halvern::NetBuffer& result, char* GroupInfo1::*name,
                     char* GroupInfo1::*comment, GroupRecord& record,
                     halvern::ReceiveBuffers& texts) {
    // The cast trusts the caller: GroupInfo1 must be the structure that the platform call filled
    // in. The member pointers let one body serve global and local groups, whose fields have
    // different names.
    const GroupInfo1& info = *result.as<GroupInfo1>();
    texts.Queue(info.*name, record.name);
    texts.Queue(info.*comment, record.comment);
}

}  // namespace

int32_t CreateGroup(int32_t global, const char* server, const char* groupName,
                    const char* comment) {
    return ReturnStatus([&] {
        const std::string wideServer = ToWide(server);
        // Not const, because the platform structures hold plain char pointers and data() gives a
        // writable pointer only for a non-const string.
        std::string name = ToWide(groupName);
        // The one text argument that may be null: it stands for no comment.
        std::string wideComment = comment == nullptr ? std::string() : ToWide(comment);
        uint32_t parameterError = 0;  // which member was refused; the caller is not told
        if (global != 0) {
            // The structure stores pointers and no text, so name and wideComment must stay alive
            // and unchanged until the call returns. Its type must also agree with the level 1
            // passed below.
            const netapi::GROUP_INFO_1 info{name.data(), wideComment.data()};
            return netapi::NetGroupAdd(wideServer.c_str(), 1, AsBuffer(info), &parameterError);
        }
        const netapi::LOCALGROUP_INFO_1 info{name.data(), wideComment.data()};
        return netapi::NetLocalGroupAdd(wideServer.c_str(), 1, AsBuffer(info), &parameterError);
    });
}

int32_t DeleteGroup(int32_t global, const char* server, const char* groupName) {
    return ReturnStatus([&] {
        const std::string wideServer = ToWide(server);
        const std::string name = ToWide(groupName);
        // The selector alone decides which kind is deleted; there is no second try with the other
        // kind when the name is not found.
        return global != 0 ? netapi::NetGroupDel(wideServer.c_str(), name.c_str())
                           : netapi::NetLocalGroupDel(wideServer.c_str(), name.c_str());
    });
}

int32_t GetGroupInfo(int32_t global, const char* server, const char* groupName,
                     GroupRecord* group) {
    return ReturnStatus([&] {
        // A null record is refused before the names are converted or the platform is asked.
        GroupRecord& record = halvern::Required(group);
        const std::string wideServer = ToWide(server);
        const std::string name = ToWide(groupName);
        halvern::NetBuffer result;
        // Both calls ask for level 1, whose layout is GROUP_INFO_1 for a global group and
        // LOCALGROUP_INFO_1 for a local one.
        const auto status =
            global != 0
                ? netapi::NetGroupGetInfo(wideServer.c_str(), name.c_str(), 1, result.receive())
                : netapi::NetLocalGroupGetInfo(wideServer.c_str(), name.c_str(), 1,
                                               result.receive());
        // Leaves before anything is queued, so a failure does not touch the caller's buffers. The
        // pointer is tested as well because QueueGroupInfo1 dereferences it.
        if (status != netapi::NERR_Success || result.get() == nullptr) return status;
        halvern::ReceiveBuffers texts;
        // This must branch on the same selector as the call above, or the result would be read as
        // the wrong structure.
        if (global != 0) {
            QueueGroupInfo1(result, &netapi::GROUP_INFO_1::grpi1_name,
                            &netapi::GROUP_INFO_1::grpi1_comment, record, texts);
        } else {
            QueueGroupInfo1(result, &netapi::LOCALGROUP_INFO_1::lgrpi1_name,
                            &netapi::LOCALGROUP_INFO_1::lgrpi1_comment, record, texts);
        }
        // Written once, after both texts have been queued.
        texts.Write();
        return status;
    });
}

int32_t SetGroupInfo(int32_t global, const char* server, const char* groupName,
                     const GroupRecord* group) {
    return ReturnStatus([&] {
        // The group-name argument names the group and is sent as its name; the record's own
        // name is not used.
        const GroupRecord& record = halvern::Required(group);
        const std::string wideServer = ToWide(server);
        std::string name = ToWide(groupName);
        // Unlike CreateGroup's comment, a null here is refused with status 87; an empty string is
        // the way to send no comment.
        std::string comment = ToWide(record.comment);
        uint32_t parameterError = 0;  // which member was refused; the caller is not told
        if (global != 0) {
            // The same string finds the group and fills the name member, so this call cannot
            // rename a group.
            const netapi::GROUP_INFO_1 info{name.data(), comment.data()};
            return netapi::NetGroupSetInfo(wideServer.c_str(), name.c_str(), 1, AsBuffer(info),
                                           &parameterError);
        }
        const netapi::LOCALGROUP_INFO_1 info{name.data(), comment.data()};
        return netapi::NetLocalGroupSetInfo(wideServer.c_str(), name.c_str(), 1, AsBuffer(info),
                                            &parameterError);
    });
}
