// --verify against the embedded database: a load, then the target changed behind the load's
// back, and what the verify of the same files says about each line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <string>
#include <vector>

#include "program/load/run_journal.h"
#include "tests/batch/batch_fixture.h"
#include "tests/batch/piped_program.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using ::testing::HasSubstr;
using testing::ProgramResult;
using testing::ReadFileBytes;

// Groups after the #LOCAL line are local ones, so Sales is a global group and Printers a local
// one.
constexpr const char* kGroups = "Sales,Sales team\r\n#LOCAL\r\nPrinters,Print queue\r\n";
constexpr const char* kUsers = "jsmith,John Smith,Sales desk,,,,\r\nanna,Anna Berg,,,,,\r\n";
constexpr const char* kRelationships =
    "jsmith,Sales\r\nanna,Sales\r\n#LOCAL\r\njsmith,Printers\r\n";

// A parse error fails the test but does not stop it: the object returned is then empty, and
// lookups in it give zero, false or empty values.
QJsonObject ParsedJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << text;
    return document.object();
}

// Writes the three data files anew for each test, so that a load and the later verify read the
// same lines. A test changes the target in between, never these files.
class VerifyTest : public testing::BatchProgramTest {
  protected:
    std::vector<std::string> AllFiles() const {
        return {"--groups", groups, "--users", users, "--relationships", relationships};
    }
    // Takes the arguments by value, so adding the option in front leaves the caller's list as it
    // was.
    ProgramResult Verify(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "--verify");
        return Run(arguments);
    }

    const std::string groups = data.WriteFile("groups.txt", kGroups);
    const std::string users = data.WriteFile("users.txt", kUsers);
    const std::string relationships = data.WriteFile("rel.txt", kRelationships);
};

// A target that holds every line exits 0 under every action, and the verify leaves the log and
// the journal of the last load as they were.
TEST_F(VerifyTest, EveryLineHoldsAfterTheLoadAndNothingChanges) {
    // Before the load none of the names exist on the target, which is just what a delete asks for,
    // so each line holds.
    std::vector<std::string> deleteAll = AllFiles();
    deleteAll.insert(deleteAll.end(), {"--action", "delete"});
    const ProgramResult beforeLoad = Verify(deleteAll);
    EXPECT_EQ(beforeLoad.status, 0) << beforeLoad.out << beforeLoad.err;

    Load(AllFiles());
    const std::string log = ReadFileBytes(copy.PathOf("Orvenda.Log"));
    const std::string journal = ReadFileBytes(copy.PathOf(kJournalFileName));

    const ProgramResult text = Verify(AllFiles());
    EXPECT_EQ(text.status, 0) << text.out << text.err;
    // Two groups, two users and three memberships make 7; the two #LOCAL lines are not counted.
    EXPECT_THAT(text.out, HasSubstr("  Total: 7 line(s): 7 holds, 0 does not hold, 0 unchecked\n"
                                    "Every line holds.\n"));

    std::vector<std::string> updateAsJson = AllFiles();
    updateAsJson.insert(updateAsJson.end(), {"--action", "add-update", "--format", "json"});
    const ProgramResult json = Verify(updateAsJson);
    EXPECT_EQ(json.status, 0) << json.out << json.err;
    const QJsonObject report = ParsedJson(json.out);
    EXPECT_EQ(report["action"].toString(), "add-update");
    EXPECT_EQ(report["files"].toArray().size(), 3);
    EXPECT_EQ(report["counts"].toObject()["lines"].toInt(), 7);
    EXPECT_EQ(report["counts"].toObject()["holds"].toInt(), 7);
    EXPECT_TRUE(report["allHold"].toBool());
    EXPECT_TRUE(report["duplicates"].toArray().isEmpty());

    EXPECT_EQ(ReadFileBytes(copy.PathOf("Orvenda.Log")), log);
    EXPECT_EQ(ReadFileBytes(copy.PathOf(kJournalFileName)), journal);
}

// A change made on the target after the load, and the one line the verify finds not held.
struct DamageRow {
    const char* name;
    // Loads made after the full load, each a file option, its text and the action.
    std::vector<std::array<const char*, 3>> changes;
    const char* fileOption;  // the one file verified, the loaded one of that kind
    // The action the file is verified under, which may differ from the actions of the changes.
    const char* action;
    // Counted from 1 over the lines of the file, #LOCAL included.
    int line;
    // The whole reason as the JSON report gives it; the text report puts "does not hold: " before
    // it.
    const char* reason;
};

const DamageRow kDamageRows[] = {
    {"MissingAccount",
     {{"--users", "anna,,,,,,\r\n", "delete"}},
     "--users",
     "add-ignore",
     2,
     "missing account: there is no user 'anna'"},
    {"WrongField",
     {{"--users", "jsmith,Jon Smith,Sales desk,,,,\r\n", "add-update"}},
     "--users",
     "add-update",
     1,
     "field FullName is \"Jon Smith\" on the target, \"John Smith\" in the file"},
    {"MissingMembership",
     {{"--relationships", "jsmith,Sales\r\n", "delete"}},
     "--relationships",
     "add-ignore",
     1,
     "missing membership: 'jsmith' is not a member of global group 'Sales'"},
    {"PresentThoughDeleted",
     {{"--users", kUsers, "delete"}, {"--users", "anna,,,,,,\r\n", "add-ignore"}},
     "--users",
     "delete",
     2,
     "present though deleted: the user 'anna' is on the target"},
    {"MembershipPresentThoughDeleted",
     {{"--relationships", kRelationships, "delete"},
      {"--relationships", "#LOCAL\r\njsmith,Printers\r\n", "add-ignore"}},
     "--relationships",
     "delete",
     4,
     "present though deleted: 'jsmith' is a member of local group 'Printers'"},
};

class VerifyDamageTest : public VerifyTest, public ::testing::WithParamInterface<DamageRow> {};

TEST_P(VerifyDamageTest, FindsTheOneLineThatDoesNotHold) {
    const DamageRow& row = GetParam();
    Load(AllFiles());
    // The changes run in the row's order, since a delete followed by an add leaves another target
    // than the reverse.
    for (const auto& [option, text, action] : row.changes) {
        Load({option, data.WriteFile("change.txt", text), "--action", action});
    }
    // Rows can name only --users or --relationships: any other option would be paired with the
    // relationship file here.
    const std::string file = std::string(row.fileOption) == "--users" ? users : relationships;

    const ProgramResult json =
        Verify({row.fileOption, file, "--action", row.action, "--format", "json"});
    EXPECT_EQ(json.status, 2) << json.out << json.err;
    const QJsonObject report = ParsedJson(json.out);
    // Exactly one failing line, so the damage must not spoil the verdict on its neighbours; the
    // loop below then checks which line it is and why.
    EXPECT_EQ(report["counts"].toObject()["does-not-hold"].toInt(), 1) << json.out;
    EXPECT_FALSE(report["allHold"].toBool());
    for (const QJsonValue line : report["files"].toArray()[0].toObject()["lines"].toArray()) {
        const QJsonObject checked = line.toObject();
        if (checked["verdict"].toString() != "does-not-hold") continue;
        EXPECT_EQ(checked["line"].toInt(), row.line);
        // Compares the whole array, so a second reason on the same line would fail the test too.
        EXPECT_EQ(checked["reasons"].toArray(), QJsonArray({QString::fromUtf8(row.reason)}));
    }

    // The same verify without JSON must reach the same status and name the same line and reason.
    const ProgramResult text = Verify({row.fileOption, file, "--action", row.action});
    EXPECT_EQ(text.status, 2);
    EXPECT_THAT(text.out, HasSubstr("Line " + std::to_string(row.line) + ": "));
    EXPECT_THAT(text.out, HasSubstr(std::string("does not hold: ") + row.reason + "\n"));
    EXPECT_THAT(text.out, HasSubstr("1 line(s) do not hold.\n"));
}

INSTANTIATE_TEST_SUITE_P(Verify, VerifyDamageTest, ::testing::ValuesIn(kDamageRows),
                         testing::RowName());

// A second account under one name, as a replication conflict leaves it (the embedded database
// keys names folded, so the twin gets a key of its own): the name is reported, and every line
// that names it fails, whatever the account that answers to the name holds.
TEST_F(VerifyTest, ANameHeldByTwoAccountsIsADuplicate) {
    Load(AllFiles());
    sqlite3* sam = nullptr;
    ASSERT_EQ(sqlite3_open(database.path().c_str(), &sam), SQLITE_OK);
    // Both rows carry rid 90000, which ties the user row to the twin account. The name is a plain
    // 'jsmith', while the key is JSMITH, a line feed and CNF:1, so it differs from the key of the
    // loaded account.
    const char* twin =
        "INSERT INTO accounts (rid, kind, name, name_key) "
        "VALUES (90000, 1, 'jsmith', 'JSMITH' || char(10) || 'CNF:1');"
        "INSERT INTO users (rid, flags, primary_group_rid) VALUES (90000, 513, 513);";
    // A failed insert is recorded without leaving the test, so the connection is still closed on
    // the next line, before the program opens the database.
    EXPECT_EQ(sqlite3_exec(sam, twin, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(sam);

    const ProgramResult json = Verify({"--users", users, "--format", "json"});
    EXPECT_EQ(json.status, 2) << json.out << json.err;
    const QJsonObject report = ParsedJson(json.out);
    // The two accounts make one entry with a count of 2, and anna, held once, is not listed.
    EXPECT_EQ(report["duplicates"].toArray(),
              QJsonArray({QJsonObject{{"kind", "user"}, {"name", "jsmith"}, {"accounts", 2}}}));
    const QJsonArray lines = report["files"].toArray()[0].toObject()["lines"].toArray();
    EXPECT_EQ(lines[0].toObject()["verdict"].toString(), "does-not-hold");
    EXPECT_EQ(lines[1].toObject()["verdict"].toString(), "holds");

    const ProgramResult text = Verify({"--users", users});
    EXPECT_THAT(text.out, HasSubstr("Duplicate names\n  user 'jsmith': 2 accounts\n"));
    EXPECT_THAT(text.out, HasSubstr("1 name(s) held by more than one account.\n"));
}

}  // namespace
}  // namespace orvenda
