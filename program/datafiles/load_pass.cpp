#include "program/datafiles/load_pass.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/sleep.h"
#include "program/accounts/group_operations.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/membership_operations.h"
#include "program/accounts/user_operations.h"
#include "program/datafiles/checked_content.h"
#include "program/datafiles/data_format.h"
#include "program/datafiles/line_reader.h"
#include "program/datafiles/passwords.h"
#include "program/run/prompts.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

constexpr int32_t kRepaintEveryLines = 20;
constexpr int32_t kPauseEveryLines = 100;
constexpr uint32_t kPauseMilliseconds = 1000;

// A target short of resources gets a breather and the same line again, a few times.
constexpr int32_t kInsufficientResources = 1450;
constexpr int kResourceRetries = 3;
constexpr uint32_t kResourceRetryMilliseconds = 2000;

struct DirectiveState {
    GroupType groupType = GroupType::Global;
    RelationshipMode mode = RelationshipMode::UserInGroups;
};

void ApplyDirective(FileKind kind, const std::string& word, DirectiveState& state) {
    if (kind == FileKind::User) return;
    if (word == kDirectiveGlobal) state.groupType = GroupType::Global;
    if (word == kDirectiveLocal) state.groupType = GroupType::Local;
    if (kind != FileKind::Relationship) return;
    if (word == kDirectiveUserInGroups) state.mode = RelationshipMode::UserInGroups;
    if (word == kDirectiveGroupHasUsers) state.mode = RelationshipMode::GroupHasUsers;
    if (word == kDirectiveGroupInGroups) state.mode = RelationshipMode::GroupInGroups;
    if (word == kDirectiveGroupHasGroups) state.mode = RelationshipMode::GroupHasGroups;
}

bool IsAddAction() {
    return glAction == kActionAddIgnoreExisting || glAction == kActionAddUpdateExisting;
}

// One valid data line, ready to be applied (again, if the target asks for a retry). Its
// password, when it has one, is made once.
class DataLineItem {
  public:
    DataLineItem(FileKind kind, FieldSet& fields, const DirectiveState& state,
                 PasswordFile* passwordFile)
        : kind_(kind), fields_(fields), state_(state) {
        if (kind == FileKind::User && IsAddAction()) {
            password_ = MakePassword(fields.Value("Name"), passwordFile);
        }
        if (kind == FileKind::Relationship) {
            item_ = fields.Remove("Item");
            for (const auto& field : fields) related_.push_back(field.value);
        }
    }

    // True when the account database rejected the item; its reasons are in the log.
    bool Apply() const {
        if (!IsAddAction() && glAction != kActionDelete) return false;
        switch (kind_) {
            case FileKind::Group:
                return ApplyGroup();
            case FileKind::User:
                return ApplyUser();
            case FileKind::Relationship:
                break;
        }
        return ApplyRelationship();
    }

  private:
    int32_t IsGlobal() const { return state_.groupType == GroupType::Global ? -1 : 0; }
    bool IgnoreExisting() const { return glAction == kActionAddIgnoreExisting; }
    const std::string& Field(const char* name) const { return fields_.Value(name); }

    bool ApplyGroup() const {
        if (glAction == kActionDelete) return RemoveGroup(gsServer, IsGlobal(), Field("Name"));
        return AddGroup(gsServer, IsGlobal(), Field("Name"), Field("Comment"), IgnoreExisting());
    }

    bool ApplyUser() const {
        if (glAction == kActionDelete) return RemoveUser(gsServer, Field("Name"));
        return AddUser(gsServer, Field("Name"), Field("FullName"), Field("UserDesc"), *password_,
                       giMustChange, Field("HomeDir"), Field("HomeDirDrive"), Field("LogonScript"),
                       Field("Profile"), IgnoreExisting());
    }

    bool ApplyRelationship() const {
        const bool add = IsAddAction();
        switch (state_.mode) {
            case RelationshipMode::UserInGroups:
                return add ? AddUserToGroups(gsServer, IsGlobal(), item_, related_)
                           : RemoveUserFromGroups(gsServer, IsGlobal(), item_, related_);
            case RelationshipMode::GroupHasUsers:
                return add ? AddUsersToGroup(gsServer, IsGlobal(), item_, related_)
                           : RemoveUsersFromGroup(gsServer, IsGlobal(), item_, related_);
            case RelationshipMode::GroupInGroups:
                return add ? AddGroupToLocalGroups(gsServer, item_, related_)
                           : RemoveGroupFromLocalGroups(gsServer, item_, related_);
            case RelationshipMode::GroupHasGroups:
                break;
        }
        return add ? AddGroupsToLocalGroup(gsServer, item_, related_)
                   : RemoveGroupsFromLocalGroup(gsServer, item_, related_);
    }

    FileKind kind_;
    const FieldSet& fields_;
    DirectiveState state_;
    std::optional<std::string> password_;
    std::string item_;
    std::vector<std::string> related_;
};

// Applies the item, trying again after a pause while the target is short of resources.
bool ApplyWithRetries(const DataLineItem& item) {
    bool rejected = item.Apply();
    for (int retry = 0; rejected && halvern::LastLibraryStatus() == kInsufficientResources &&
                        retry < kResourceRetries;
         ++retry) {
        platform::system::Sleep(kResourceRetryMilliseconds);
        rejected = item.Apply();
    }
    return rejected;
}

// The generated-password file belongs to the user file under the random policy when adding.
std::unique_ptr<PasswordFile> OpenPasswordFile(FileKind kind) {
    if (kind != FileKind::User) return nullptr;
    if (glPasswordOption != kPasswordRandom || glAction == kActionDelete) {
        gsPasswordFile.clear();
        return nullptr;
    }
    auto file = std::make_unique<PasswordFile>();
    gsPasswordFile = file->path();
    return file;
}

}  // namespace

LoadResult LoadFile(FileKind kind, const std::string& fileName) {
    if (kind == FileKind::Group) gsPasswordFile.clear();
    if (fileName.empty()) return LoadResult::Applied;

    RunWindow& window = MainWindow();
    const FileLayout layout = GetFileLayout(kind);
    const std::unique_ptr<PasswordFile> passwordFile = OpenPasswordFile(kind);
    WriteLog("Loading " + fileName);
    // Exactly the bytes that pre-processing checked, or a stop.
    DataFile file(fileName, CheckedContentOf(kind, fileName));
    window.InitProgress(kind);

    int32_t lineNumber = 0;
    DirectiveState state;
    bool invalidSeen = false;
    bool rejectedSeen = false;
    FieldSet fields;
    while (!file.AtEnd()) {
        window.ProcessPendingEvents();
        if (gbCancel && ConfirmCancel()) {
            glAbandonLine = lineNumber;
            return LoadResult::Abandoned;
        }
        if (lineNumber % kRepaintEveryLines == 0) window.Repaint();
        if (lineNumber % kPauseEveryLines == 0) platform::system::Sleep(kPauseMilliseconds);

        switch (ReadDataLine(file, layout, fields, lineNumber)) {
            case ReadResult::EndOfFile:
                break;
            case ReadResult::Directive:
                ApplyDirective(kind, fields.Value(1), state);
                break;
            case ReadResult::InvalidData:
                WriteLog("Line " + std::to_string(lineNumber) + ": " + fields.Value(1));
                invalidSeen = true;
                break;
            case ReadResult::ValidData:
                if (ApplyWithRetries(DataLineItem(kind, fields, state,
                                                  passwordFile ? &*passwordFile : nullptr))) {
                    WriteLog("The above error(s) occurred on line " + std::to_string(lineNumber),
                             "");
                    rejectedSeen = true;
                }
                break;
        }
        window.UpdateProgress(lineNumber);
    }
    window.FinishProgress(kind);
    return invalidSeen || rejectedSeen ? LoadResult::Rejected : LoadResult::Applied;
}

}  // namespace orvenda
