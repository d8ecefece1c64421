/*
 * Draws passwords with MakeStrongPassword and checks their length, their mix of character classes,
 * the evenness of the draw and the absence of name parts, then repeats the length checks through
 * whole loads. The plain tests call the generator directly and share kClasses and ClassOf to sort
 * characters. The run tests follow a load from the target's policy through the global
 * glTargetMinPasswordLength to the password file, and compare its entries with what the database
 * holds. That global outlives a run, so their fixture resets it.
 */
#include "program/load/strong_password.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <sstream>

#include "program/accounts/halvern_binding.h"
#include "program/run/run_state.h"
#include "tests/accounts/stored_password_hash.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/run_fixture.h"
#include "tests/support/scoped_environment.h"

namespace orvenda {
namespace {

using testing::FindUser;
using ::testing::HasSubstr;
using testing::PasswordMatches;
using testing::ReadFileBytes;
using testing::RowName;
using testing::RunTest;
using testing::ScopedEnvironment;
using testing::SetMinimumPasswordLength;

// A class is known by its index here, and every per-class counter takes its size from this array.
constexpr std::array<std::string_view, 4> kClasses{kUpperCaseLetters, kLowerCaseLetters, kDigits,
                                                   kSymbols};

// An unknown character fails the test but still returns 0, so callers can use the result as an
// index without a check.
std::size_t ClassOf(char c) {
    for (std::size_t i = 0; i < kClasses.size(); ++i) {
        if (kClasses[i].find(c) != std::string_view::npos) return i;
    }
    ADD_FAILURE() << "character '" << c << "' is of no class";
    return 0;
}

// targetMinimum is what the target asks for; length is what the password must then have.
struct LengthCase {
    const char* name;
    int32_t targetMinimum;
    std::size_t length;
};

// The rows pin a floor of 14 and a ceiling of 255: a minimum of 7 or -1 gives 14, 21 passes
// through as 21, and 300 is cut to 255.
const LengthCase kLengthCases[] = {
    {"NoPolicy", 0, 14},      {"DomainDefault", 7, 14}, {"AsLongAsTheFloor", 14, 14},
    {"LongerPolicy", 21, 21}, {"Negative", -1, 14},     {"BeyondTheLibrary", 300, 255},
};

class StrongPasswordLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(StrongPasswordLengthTest, IsAsLongAsAskedAndHoldsEveryClass) {
    const std::string password = MakeStrongPassword(GetParam().targetMinimum, "jsmith", "");
    EXPECT_EQ(password.size(), GetParam().length);
    // The braces set the counters to zero; without them the counts would start from indeterminate
    // values.
    std::array<int, kClasses.size()> perClass{};
    for (const char c : password) ++perClass[ClassOf(c)];
    for (const int count : perClass) EXPECT_GE(count, 1) << password;
}

INSTANTIATE_TEST_SUITE_P(Lengths, StrongPasswordLengthTest, ::testing::ValuesIn(kLengthCases),
                         RowName());

// Every character as often as its class and the draw of the rest make likely, and the one
// character of each class anywhere in the password.
TEST(StrongPasswordTest, CharactersAndTheirPlacesAreDrawnEvenly) {
    // Enough draws that chance stays well inside the 30% tolerance below. In a class of 10
    // characters, for example, the guaranteed pick alone brings each one 3000 / 10 = 300 times,
    // before its share of the ten free picks.
    constexpr int kDraws = 3000;
    constexpr std::size_t kLength = 14;
    std::map<char, int> perCharacter;
    std::array<std::array<int, kClasses.size()>, kLength> classAtPlace{};
    for (int i = 0; i < kDraws; ++i) {
        const std::string password = MakeStrongPassword(0, "", "");
        // Fatal, because the loop below indexes kLength places and a shorter password would be
        // read past its end.
        ASSERT_EQ(password.size(), kLength);
        for (std::size_t place = 0; place < kLength; ++place) {
            ++perCharacter[password[place]];
            ++classAtPlace[place][ClassOf(password[place])];
        }
    }
    std::size_t alphabet = 0;
    for (const std::string_view characters : kClasses) alphabet += characters.size();
    for (const std::string_view characters : kClasses) {
        // One drawn from its class, the rest from the whole alphabet.
        const double expected = kDraws * (1.0 / static_cast<double>(characters.size()) +
                                          static_cast<double>(kLength - kClasses.size()) /
                                              static_cast<double>(alphabet));
        // Looking up a character that was never drawn inserts a count of 0, so it fails the
        // comparison instead of being passed over.
        for (const char c : characters) {
            EXPECT_NEAR(perCharacter[c], expected, expected * 0.3) << "character " << c;
        }
    }
    // Catches guaranteed characters left in fixed places: if the first were always taken from one
    // class, the other three would count 0 at place 0.
    for (std::size_t place = 0; place < kLength; ++place) {
        for (const int count : classAtPlace[place]) EXPECT_GT(count, 0) << "place " << place;
    }
}

TEST(StrongPasswordTest, KernelRandomNumbersStayBelowTheirBound) {
    // A bound of 1 leaves 0 as the one possible result.
    EXPECT_EQ(KernelRandomBelow(1), 0u);
    std::array<int, 3> seen{};
    // at() throws on an index of 3 or more, so a number that reaches the bound fails the test
    // instead of writing outside the array.
    for (int i = 0; i < 300; ++i) ++seen.at(KernelRandomBelow(3));
    // An even share is 100 of the 300 draws; 50 leaves room for chance.
    for (const int count : seen) EXPECT_GT(count, 50);
}

struct NamesCase {
    const char* name;
    const char* password;
    const char* userName;
    const char* fullName;
    bool holds;
};

// Names count from three characters on: "Smi" is found in x7SMI!qAbcd, while "Jo" is ignored
// although x7Jo!qAbcd holds it. "Lee" stands between a hyphen and an underscore, so it is found
// only if both cut the name.
const NamesCase kNamesCases[] = {
    {"AccountNameInAnyCase", "x7JsMiTh!q", "jsmith", "", true},
    {"ShortAccountNameIgnored", "x7Jo!qAbcd", "Jo", "", false},
    {"PartOfTheFullName", "x7SMI!qAbcd", "", "John Smi", true},
    {"PartsCutAtEachDelimiter", "x7Lee!q", "", "Ann,Mary.Kay-Lee_Bo#Al\tZed", true},
    {"ShortPartsIgnored", "x7Jo!qLiAb", "", "Jo Li Ab", false},
    {"NoPartHeld", "x7Q!wErTy", "jsmith", "John Smith", false},
};

class HoldsPartOfTheNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(HoldsPartOfTheNamesTest, AsADomainsComplexityRuleSeesIt) {
    const NamesCase& row = GetParam();
    // An empty name must match nothing, although every string contains the empty string; the rows
    // that expect false with one name empty depend on this.
    EXPECT_EQ(HoldsPartOfTheNames(row.password, row.userName, row.fullName), row.holds);
}

INSTANTIATE_TEST_SUITE_P(Names, HoldsPartOfTheNamesTest, ::testing::ValuesIn(kNamesCases),
                         RowName());

// With a full name whose parts are every three lower-case letters, most draws hold one; the
// password given never does.
TEST(StrongPasswordTest, NeverHoldsPartOfTheNamesHoweverLikely) {
    // Gets 26 * 26 * 26 = 17576 parts, each ended by a space so that it counts as a name part of
    // its own.
    std::string everyTriple;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            for (char c = 'a'; c <= 'z'; ++c) everyTriple += {a, b, c, ' '};
        }
    }
    // Since case is ignored, a password passes only when no three letters stand side by side, so
    // the generator has to discard draws until one fits.
    for (int i = 0; i < 5; ++i) {
        const std::string password = MakeStrongPassword(0, "", everyTriple);
        EXPECT_FALSE(HoldsPartOfTheNames(password, "", everyTriple)) << password;
    }
}

class StrongPasswordRunTest : public RunTest {
  protected:
    // Puts the global back so that a minimum read in one test does not lengthen the passwords of
    // the next.
    ~StrongPasswordRunTest() override { glTargetMinPasswordLength = 0; }

    // The password file's lines after its heading, as user and password.
    std::map<std::string, std::string> RecordedPasswords() const {
        std::istringstream lines(ReadFileBytes(gsPasswordFile));
        std::map<std::string, std::string> recorded;
        std::string user;
        std::string password;
        // The heading takes two lines; user only serves as scratch space for them.
        std::getline(lines, user);
        std::getline(lines, user);
        while (lines >> user >> password) recorded[user] = password;
        return recorded;
    }
};

// The target asks for 20 characters: a run with random passwords stops at its test user, which
// has none; with strong passwords the test user has one too, and the new users' are made that
// long, recorded, and are the users' passwords.
TEST_F(StrongPasswordRunTest, TakeTheTargetsMinimumLengthAndAreRecordedForEveryNewUser) {
    SetMinimumPasswordLength(20);
    // The third name is there to be refused, which is why the strong run below ends as Rejected
    // and not Completed.
    const auto users = data.WriteFile("users.txt",
                                      "jsmith, John Smith,,,,,\r\n"
                                      "mbrown, Mary Brown,,,,,\r\n"
                                      "Bad*Name,,,,,,\r\n");
    ASSERT_EQ(Run("", users, "", kActionAddIgnoreExisting, kPasswordRandom), RunResult::Stopped);
    // The stopped run must leave no account behind, or the second run would find jsmith already
    // made and have no new password to record.
    EXPECT_FALSE(FindUser("jsmith"));

    ASSERT_EQ(Run("", users, "", kActionAddIgnoreExisting, kPasswordStrong), RunResult::Rejected)
        << gsLastError;
    EXPECT_EQ(glTargetMinPasswordLength, 20);
    const auto recorded = RecordedPasswords();
    // Two entries for three lines: neither the refused name nor the run's own test user may be
    // listed.
    ASSERT_EQ(recorded.size(), 2u) << ReadFileBytes(gsPasswordFile);
    for (const auto& [user, password] : recorded) {
        EXPECT_EQ(password.size(), 20u) << user;
        EXPECT_TRUE(PasswordMatches(database.path(), user, password)) << user;
        // A near miss must fail, which shows that the match above is not one that accepts any
        // password.
        EXPECT_FALSE(PasswordMatches(database.path(), user, password + "x")) << user;
    }
    EXPECT_TRUE(recorded.contains("jsmith"));
    EXPECT_TRUE(recorded.contains("mbrown"));
}

// A target that does not tell its policy gets passwords of the least length, and the log says
// so.
TEST_F(StrongPasswordRunTest, ATargetThatHidesItsPolicyGetsTheLeastLength) {
    // This library and the plan below make the query for the minimum length fail; both must be in
    // place before the run asks for it.
    halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "GetMinPasswordLength:5");
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    // A policy that cannot be read is logged but does not stop or reject the load.
    ASSERT_EQ(Run("", users, "", kActionAddIgnoreExisting, kPasswordStrong), RunResult::Completed);
    EXPECT_THAT(ReadFileBytes(gsLogFile),
                HasSubstr("The password policy of the target SAM database could not be read: "
                          "Access denied. Strong passwords of 14 characters are made."));
    const auto recorded = RecordedPasswords();
    ASSERT_TRUE(recorded.contains("jsmith"));
    EXPECT_EQ(recorded.at("jsmith").size(), 14u);
}

}  // namespace
}  // namespace orvenda
