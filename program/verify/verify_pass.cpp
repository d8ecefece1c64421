/*
 * Builds the report of a verify: the target and action from the run's globals, the notes, the
 * duplicate names, then the checked lines of each named file. One LineCheck, with one planned
 * state and one retry decision behind it, serves all the files. The duplicates have to be found
 * first, because LineCheck takes them when it is made and a line naming one of them does not hold.
 */
#include "program/verify/verify_pass.h"

#include <set>
#include <string>

#include "program/preview/data_line_pass.h"
#include "program/preview/planned_state.h"
#include "program/preview/read_retry.h"
#include "program/run/run_window.h"
#include "program/verify/duplicate_names.h"
#include "program/verify/line_check.h"

namespace orvenda {
namespace {

constexpr const char* kCancelled = "Verify cancelled.";

FileVerify VerifyFile(FileKind kind, const std::string& fileName, LineCheck& check) {
    FileVerify verified{fileName, {}};
    ForEachDataLine(
        kind, fileName, kCancelled,
        [&](int32_t lineNumber, bool valid, const FieldSet& fields,
            const DirectiveState& directives) {
            // An invalid line is not checked against the target: it gets an empty kind and name,
            // which the text output relies on, and field 1 as its reason.
            if (!valid) {
                verified.lines.push_back(
                    {lineNumber, "", "", Verdict::DoesNotHold, {"invalid: " + fields.Value(1)}});
                return;
            }
            verified.lines.push_back(check.Check(kind, fields, directives));
            // Check is not given the line number, so it is filled in afterwards.
            verified.lines.back().line = lineNumber;
        });
    return verified;
}

// What no verify reads back, whatever the target.
std::vector<std::string> NotesFor(int32_t action) {
    std::vector<std::string> notes{
        "Passwords are not checked: no call gives a password back.",
        "Whether new users must change their password is not checked: a load leaves the flags "
        "of a user it finds, and the target cannot tell such a user from one the load made."};
    if (action == kActionAddIgnoreExisting) {
        notes.push_back(
            "Add (ignore existing) leaves an account it finds as it is: only the account and "
            "its kind are checked, not its fields.");
    }
    return notes;
}

}  // namespace

VerifyReport VerifyLoad(const DataFileNames& fileNames) {
    MainWindow().ScreenVerify();
    VerifyReport report;
    report.server = gsServer;
    report.action = glAction;
    report.notes = NotesFor(glAction);
    ReadRetry readRetry(kCancelled);
    const RetryDecision retry = readRetry.Decision();
    report.duplicates = FindDuplicateNames(gsServer, retry);
    std::set<std::string> duplicated;
    for (const DuplicateName& duplicate : report.duplicates) {
        duplicated.insert(PlannedState::Folded(duplicate.name));
    }
    PlannedState target(gsServer, retry);
    // LineCheck keeps a reference to `target`, so `target` must be declared first and outlive it.
    LineCheck check(target, std::move(duplicated), gsServer, retry);
    ForEachNamedFile(fileNames, report.files, [&](FileKind kind, const std::string& fileName) {
        return VerifyFile(kind, fileName, check);
    });
    return report;
}

}  // namespace orvenda
