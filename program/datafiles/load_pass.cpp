#include "program/datafiles/load_pass.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/sleep.h"
#include "program/accounts/group_operations.h"
#include "program/accounts/membership_operations.h"
#include "program/accounts/user_operations.h"
#include "program/datafiles/checked_content.h"
#include "program/datafiles/data_format.h"
#include "program/datafiles/directive_state.h"
#include "program/datafiles/line_reader.h"
#include "program/datafiles/passwords.h"
#include "program/datafiles/rejects_file.h"
#include "program/run/load_journal.h"
#include "program/run/prompts.h"
#include "program/run/refusal_pause.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

constexpr int32_t kRepaintEveryLines = 20;
constexpr int32_t kPauseEveryLines = 100;
constexpr uint32_t kPauseMilliseconds = 1000;

// One valid data line, ready to be applied. Its password, when it has one, is made once.
class DataLineItem {
  public:
    DataLineItem(FileKind kind, FieldSet& fields, const DirectiveState& state,
                 PasswordFile* passwordFile)
        : kind_(kind), fields_(fields), state_(state) {
        if (kind == FileKind::User && IsAddAction()) {
            password_ = MakePassword(fields.Value("Name"), passwordFile, fields.Value("FullName"));
            passwordFile_ = passwordFile;
        }
        if (kind == FileKind::Relationship) {
            item_ = fields.Remove("Item");
            for (const auto& field : fields) related_.push_back(field.value);
        }
    }

    // What the account database made of the item; the reasons for a failure are in the log.
    // `retry` decides on each call that the target refuses for want of resources.
    OperationResult Apply(const RetryDecision& retry) const {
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

  private:
    int32_t IsGlobal() const { return state_.groupType == GroupType::Global ? -1 : 0; }
    bool IgnoreExisting() const { return glAction == kActionAddIgnoreExisting; }
    const std::string& Field(const char* name) const { return fields_.Value(name); }

    OperationResult ApplyGroup(const RetryDecision& retry) const {
        if (glAction == kActionDelete) {
            return RemoveGroup(gsServer, IsGlobal(), Field("Name"), retry);
        }
        return AddGroup(gsServer, IsGlobal(), Field("Name"), Field("Comment"), IgnoreExisting(),
                        retry);
    }

    OperationResult ApplyUser(const RetryDecision& retry) const {
        if (glAction == kActionDelete) return RemoveUser(gsServer, Field("Name"), retry);
        OperationResult result =
            AddUser(gsServer, Field("Name"), Field("FullName"), Field("UserDesc"), *password_,
                    giMustChange, Field("HomeDir"), Field("HomeDirDrive"), Field("LogonScript"),
                    Field("Profile"), IgnoreExisting(), retry);
        // The password file lists the passwords of the accounts this run created, and no other:
        // an existing user keeps its own password, and a refused add made no account.
        if (passwordFile_ != nullptr && !result.accountCreated) passwordFile_->TakeBackLastLine();
        return result;
    }

    OperationResult ApplyRelationship(const RetryDecision& retry) const {
        const bool add = IsAddAction();
        switch (state_.mode) {
            case RelationshipMode::UserInGroups:
                return add ? AddUserToGroups(gsServer, IsGlobal(), item_, related_, retry)
                           : RemoveUserFromGroups(gsServer, IsGlobal(), item_, related_, retry);
            case RelationshipMode::GroupHasUsers:
                return add ? AddUsersToGroup(gsServer, IsGlobal(), item_, related_, retry)
                           : RemoveUsersFromGroup(gsServer, IsGlobal(), item_, related_, retry);
            case RelationshipMode::GroupInGroups:
                return add ? AddGroupToLocalGroups(gsServer, item_, related_, retry)
                           : RemoveGroupFromLocalGroups(gsServer, item_, related_, retry);
            case RelationshipMode::GroupHasGroups:
                break;
        }
        return add ? AddGroupsToLocalGroup(gsServer, item_, related_, retry)
                   : RemoveGroupsFromLocalGroup(gsServer, item_, related_, retry);
    }

    FileKind kind_;
    const FieldSet& fields_;
    DirectiveState state_;
    std::optional<std::string> password_;
    PasswordFile* passwordFile_ = nullptr;  // holds this user's line, when it has one
    std::string item_;
    std::vector<std::string> related_;
};

// The generated-password file belongs to the user file under a generating policy when adding.
std::unique_ptr<PasswordFile> OpenPasswordFile(FileKind kind) {
    if (kind != FileKind::User) return nullptr;
    if (!GeneratesPasswords() || glAction == kActionDelete) {
        gsPasswordFile.clear();
        return nullptr;
    }
    auto file = std::make_unique<PasswordFile>(gbResumed ? PasswordFile::Start::Append
                                                         : PasswordFile::Start::Fresh);
    gsPasswordFile = file->path();
    return file;
}

}  // namespace

LoadResult LoadFile(FileKind kind, const std::string& fileName) {
    if (kind == FileKind::Group) gsPasswordFile.clear();
    if (fileName.empty()) return LoadResult::Applied;
    LoadTally& tally = gLoadTallies[static_cast<std::size_t>(kind) - 1];

    RunWindow& window = MainWindow();
    const FileLayout layout = GetFileLayout(kind);
    const std::unique_ptr<PasswordFile> passwordFile = OpenPasswordFile(kind);
    WriteLog("Loading " + fileName);
    // Exactly the bytes that pre-processing checked, or a stop.
    DataFile file(fileName, CheckedContentOf(kind, fileName));
    window.InitProgress(kind);
    // An interrupted load finished these; they are passed over, their directives still hold.
    const int32_t linesLoadedBefore = LinesLoadedBefore(kind);

    int32_t lineNumber = 0;
    DirectiveState state;
    bool invalidSeen = false;
    bool rejectedSeen = false;
    FieldSet fields;
    std::string_view lineText;
    RejectsFile rejects(kind, fileName);
    if (gbResumed) rejects.DropLinesAfter(linesLoadedBefore);
    RefusalPause refusalPause(window);
    const RetryDecision retry = [&](int refusals) { return refusalPause.TryAgain(refusals); };
    while (!file.AtEnd()) {
        window.ProcessPendingEvents();
        if (gbCancel && ConfirmCancel()) {
            glAbandonLine = lineNumber;
            return LoadResult::Abandoned;
        }
        if (lineNumber % kRepaintEveryLines == 0) window.Repaint();
        if (lineNumber % kPauseEveryLines == 0 && lineNumber >= linesLoadedBefore) {
            SaveLoadJournal();
            if (gbLoadPauses) platform::system::Sleep(kPauseMilliseconds);
        }

        switch (ReadDataLine(file, layout, fields, lineNumber, &lineText)) {
            case ReadResult::EndOfFile:
                break;
            case ReadResult::Directive:
                ApplyDirective(kind, fields.Value(1), state);
                break;
            case ReadResult::InvalidData:
                if (lineNumber <= linesLoadedBefore) break;
                WriteLog("Line " + std::to_string(lineNumber) + ": " + fields.Value(1));
                invalidSeen = true;
                rejects.Write(lineNumber, lineText, state);
                tally.Count(LineOutcome::Failed);
                break;
            case ReadResult::ValidData: {
                if (lineNumber <= linesLoadedBefore) break;
                const DataLineItem item(kind, fields, state,
                                        passwordFile ? &*passwordFile : nullptr);
                const OperationResult result = item.Apply(retry);
                if (result.TargetUnreachable()) NoteTargetLost();
                if (result.failed) {
                    WriteLog("The above error(s) occurred on line " + std::to_string(lineNumber),
                             "");
                    rejectedSeen = true;
                    rejects.Write(lineNumber, RejectedPartOfLine(kind, lineText, result), state);
                }
                tally.Count(OutcomeOf(result));
                break;
            }
        }
        NoteLineLoaded(kind, lineNumber);
        if (refusalPause.cancelConfirmed()) {
            glAbandonLine = lineNumber;
            return LoadResult::Abandoned;
        }
        window.UpdateProgress(lineNumber);
    }
    window.FinishProgress(kind);
    return invalidSeen || rejectedSeen ? LoadResult::Rejected : LoadResult::Applied;
}

}  // namespace orvenda
