// --export against the embedded database: what a load made, written as data files that load
// the same accounts, fields and memberships into a fresh database, and an export that never
// replaces an operator's files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/batch_fixture.h"
#include "tests/batch/piped_program.h"
#include "tests/support/log_file.h"

namespace orvenda {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramResult;
using testing::ReadFileBytes;

// Values the reader changes unless they are written with care: spaces at their ends, quotes
// around them, a name that would start a directive; a local group holds a user, a global group
// and a well-known principal, and a user is a member of a built-in group.
constexpr const char* kGroups =
    "Sales,Sales team\r\n"
    "\" #Odd \",  \"quoted\"  \r\n"
    "#LOCAL\r\n"
    "Printers,Print queue\r\n";
constexpr const char* kUsers =
    "jsmith,John Smith,Sales desk,D:\\HOME\\JSMITH,H:,START.BAT,D:\\PROFILES\\JSMITH\r\n"
    "\"#anna\",Anna Berg,\"  lead \",,,,\r\n"
    "mbrown,,,,,,\r\n";
constexpr const char* kRelationships =
    "jsmith,Sales\r\n"
    "\"#anna\",Sales,\" #Odd \"\r\n"
    "#LOCAL\r\n"
    "jsmith,Printers,Administrators\r\n"
    "#GROUP_HAS_GROUPS\r\n"
    "Printers,Sales\r\n"
    "#GROUP_HAS_USERS\r\n"
    "Printers,Everyone\r\n";

const char* const kExportedFiles[] = {"groups.txt", "users.txt", "relationships.txt"};

class ExportTest : public testing::BatchProgramTest {
  protected:
    std::vector<std::string> FilesIn(const std::string& folder) const {
        return {"--groups",        folder + "/groups.txt",       "--users", folder + "/users.txt",
                "--relationships", folder + "/relationships.txt"};
    }
    ProgramResult Export(const std::string& folder, std::vector<std::string> more = {}) const {
        more.insert(more.begin(), {"--export", folder});
        return Run(more);
    }
    std::string Exported(const std::string& folder, const char* file) const {
        return ReadFileBytes(folder + "/" + file);
    }

    const std::string groups = data.WriteFile("g.txt", kGroups);
    const std::string users = data.WriteFile("u.txt", kUsers);
    const std::string relationships = data.WriteFile("r.txt", kRelationships);
    const std::vector<std::string> loaded{"--groups",        groups,       "--users", users,
                                          "--relationships", relationships};
};

// Load, export, load the export into a fresh database: it holds every line of the first load
// (fields and memberships too), and exporting it gives the same files again.
TEST_F(ExportTest, AnExportLoadsTheSameAccountsIntoAFreshDatabase) {
    Load(loaded);
    const std::string first = data.PathOf("first");
    const ProgramResult exported = Export(first);
    ASSERT_EQ(exported.status, 0) << exported.out << exported.err;
    EXPECT_EQ(exported.out,
              "Exported 3 user(s), 2 global group(s), 1 local group(s) and 7 "
              "membership(s) from " +
                  server + " into " + first + ": groups.txt, users.txt, relationships.txt.\n");
    EXPECT_EQ(Exported(first, "users.txt"),
              "jsmith,John Smith,Sales desk,D:\\HOME\\JSMITH,H:,START.BAT,D:\\PROFILES\\JSMITH\r\n"
              "\"#anna\",Anna Berg,\"  lead \",,,,\r\n"
              "mbrown,,,,,,\r\n");

    const testing::FreshAccountDatabase fresh;
    Load(FilesIn(first));
    std::vector<std::string> verify{"--verify", "--action", "add-update"};
    verify.insert(verify.end(), loaded.begin(), loaded.end());
    const ProgramResult verified = Run(verify);
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_THAT(verified.out, HasSubstr("Every line holds."));

    const std::string second = data.PathOf("second");
    const ProgramResult again = Export(second);
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    for (const char* file : kExportedFiles) {
        EXPECT_EQ(Exported(second, file), Exported(first, file)) << file;
    }
}

// Built-in accounts, their own memberships and the primary group every user is put in are
// left out: the export loads into a fresh database without a failed line. Asked for, they are
// there too.
TEST_F(ExportTest, BuiltInAccountsOnlyWhenAskedFor) {
    Load(loaded);
    const std::string plain = data.PathOf("plain");
    ASSERT_EQ(Export(plain).status, 0);
    const std::string everything = Exported(plain, "groups.txt") + Exported(plain, "users.txt") +
                                   Exported(plain, "relationships.txt");
    for (const char* builtIn : {"Administrator,", "Guest", "Domain Admins", "Domain Users",
                                "Domain Guests", "Users", "Guests", "INTERACTIVE"}) {
        EXPECT_THAT(everything, Not(HasSubstr(builtIn))) << builtIn;
    }
    // jsmith's membership of a built-in group is the operator's doing, and kept.
    EXPECT_THAT(Exported(plain, "relationships.txt"), HasSubstr("\r\nAdministrators,jsmith\r\n"));

    const std::string all = data.PathOf("all");
    const ProgramResult withBuiltIn = Export(all, {"--export-builtin"});
    EXPECT_THAT(Exported(all, "users.txt"), HasSubstr("Administrator,"));
    EXPECT_THAT(Exported(all, "groups.txt"), HasSubstr("\r\nDomain Admins,"));
    EXPECT_THAT(Exported(all, "relationships.txt"), HasSubstr("\r\nDomain Admins,Administrator"));
    // The built-in Guests group's description holds a comma, which no data file can: it is left
    // out, said on standard error and in the file, and the exit status says so.
    EXPECT_EQ(withBuiltIn.status, 2) << withBuiltIn.out << withBuiltIn.err;
    EXPECT_THAT(withBuiltIn.err, HasSubstr("orvenda: Left out local group 'Guests': "));
    EXPECT_THAT(Exported(all, "groups.txt"), HasSubstr("## Left out local group 'Guests': "));
}

// A folder that holds one of the three names already is refused, and nothing in it changes;
// a missing one is made.
TEST_F(ExportTest, NeverReplacesAnOperatorsFile) {
    Load(loaded);
    const std::string folder = data.PathOf("taken");
    std::filesystem::create_directory(folder);
    const std::string mine = data.WriteFile("taken/users.txt", "mine\n");
    const ProgramResult refused = Export(folder);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_THAT(refused.err, HasSubstr("exists already, and an export never replaces a file"));
    EXPECT_EQ(ReadFileBytes(mine), "mine\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/groups.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/relationships.txt"));

    const ProgramResult made = Export(data.PathOf("new/deeper"));
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists(data.PathOf("new/deeper/relationships.txt")));
}

}  // namespace
}  // namespace orvenda
