/*
 * Turns one data line into the matching account call on gsServer, chosen by the file kind, the
 * run's action and, for memberships, the directive mode. Apply returns the calls made, and
 * EffectOf reads them afterwards to tell how far the line got. Names gives the accounts to look up
 * when a controller is lost.
 */
#include "program/load/data_line_item.h"

#include <algorithm>

#include "program/accounts/group_operations.h"
#include "program/accounts/membership_operations.h"
#include "program/accounts/user_operations.h"
#include "program/load/passwords.h"

namespace orvenda {

DataLineItem::DataLineItem(FileKind kind, FieldSet& fields, const DirectiveState& state,
                           NewPasswordKeeper* keeper)
    : kind_(kind), fields_(fields), state_(state), keeper_(keeper) {
    if (kind == FileKind::Relationship) {
        // Taking the item out leaves only the related accounts for the loop below. The caller's
        // field set is changed by this.
        item_ = fields.Remove("Item");
        for (const auto& field : fields) related_.push_back(field.value);
    }
}

OperationResult DataLineItem::Apply(const RetryDecision& retry) const {
    // Any other action sends nothing; a result without calls is read by EffectOf as Nothing.
    if (!IsAddAction() && glAction != kActionDelete) return {};
    switch (kind_) {
        case FileKind::Group:
            return ApplyGroup(retry);
        case FileKind::User:
            return ApplyUser(retry);
        case FileKind::Relationship:
            break;
    }
    return ApplyRelationship(retry);
}

OperationResult DataLineItem::ApplyGroup(const RetryDecision& retry) const {
    if (glAction == kActionDelete) {
        return RemoveGroup(gsServer, IsGlobal(), Field("Name"), retry);
    }
    return AddGroup(gsServer, IsGlobal(), Field("Name"), Field("Comment"), IgnoreExisting(), retry);
}

OperationResult DataLineItem::ApplyUser(const RetryDecision& retry) const {
    if (glAction == kActionDelete) return RemoveUser(gsServer, Field("Name"), retry);
    // The password is made only for a user found missing, and held pending until the create's
    // outcome is known: the password file lists the accounts this run created, and no other.
    bool held = false;
    const NewUserPassword password([&] {
        if (keeper_ == nullptr) return MakePassword(Field("Name"), Field("FullName"));
        held = true;
        return keeper_->Hold(gsServer, Field("Name"), Field("FullName"));
    });
    OperationResult result =
        AddUser(gsServer, Field("Name"), Field("FullName"), Field("UserDesc"), password,
                giMustChange, Field("HomeDir"), Field("HomeDirDrive"), Field("LogonScript"),
                Field("Profile"), IgnoreExisting(), retry);
    // Settle acts on the password held last, so it is called only when this line held one;
    // otherwise it could settle that of an earlier line.
    if (held) keeper_->Settle(result);
    return result;
}

OperationResult DataLineItem::ApplyRelationship(const RetryDecision& retry) const {
    const bool add = IsAddAction();
    switch (state_.mode) {
        case RelationshipMode::UserInGroups:
            return add ? AddUserToGroups(gsServer, IsGlobal(), item_, related_, retry)
                       : RemoveUserFromGroups(gsServer, IsGlobal(), item_, related_, retry);
        case RelationshipMode::GroupHasUsers:
            return add ? AddUsersToGroup(gsServer, IsGlobal(), item_, related_, retry)
                       : RemoveUsersFromGroup(gsServer, IsGlobal(), item_, related_, retry);
        // Neither group-in-group mode passes a group type, since the containing group is a local
        // one in both.
        case RelationshipMode::GroupInGroups:
            return add ? AddGroupToLocalGroups(gsServer, item_, related_, retry)
                       : RemoveGroupFromLocalGroups(gsServer, item_, related_, retry);
        case RelationshipMode::GroupHasGroups:
            break;
    }
    return add ? AddGroupsToLocalGroup(gsServer, item_, related_, retry)
               : RemoveGroupsFromLocalGroup(gsServer, item_, related_, retry);
}

std::vector<std::string> DataLineItem::Names() const {
    if (kind_ != FileKind::Relationship) return {Field("Name")};
    // Item A with related B and C gives A, B, C, so a presence check finds the line all there only
    // when each of them exists.
    std::vector<std::string> names{item_};
    names.insert(names.end(), related_.begin(), related_.end());
    return names;
}

LineEffect DataLineItem::EffectOf(const OperationResult& result) const {
    const bool changeSent = std::ranges::any_of(
        result.calls, [](const CallOutcome& call) { return call.step != CallStep::Lookup; });
    if (!changeSent) return LineEffect::Nothing;
    if (glAction == kActionDelete) {
        // Removing memberships leaves the accounts in place, so a missing account does not show
        // that the line was done, as it does for a deleted account.
        return kind_ == FileKind::Relationship ? LineEffect::Changes : LineEffect::Deletes;
    }
    const bool createSent = std::ranges::any_of(
        result.calls, [](const CallOutcome& call) { return call.step == CallStep::Create; });
    // The create's status is not looked at: a create that got no answer may still have made the
    // account.
    return createSent ? LineEffect::Creates : LineEffect::Changes;
}

}  // namespace orvenda
