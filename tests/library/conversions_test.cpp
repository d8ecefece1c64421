// The library's conversions in the process's code page, which is UTF-8 for the tests (the C
// locale counts as UTF-8).

#include "library/conversions.h"

#include <gtest/gtest.h>

#include <string>

#include "library/export_guard.h"
#include "tests/support/row_name.h"

namespace halvern {
namespace {

// Checks how ToWide, ToNarrow and CheckedWide treat text around the 255 bound, and which status
// ReturnStatus makes of each exception. ToWide and CheckedWide count characters and throw past the
// bound, while ToNarrow counts bytes and shortens. Tables of named rows drive most tests, and
// Repeat builds inputs exactly at the bound or one past it.
std::string Repeat(std::string_view text, std::size_t count) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) repeated += text;
    return repeated;
}

struct BoundCase {
    std::string name;
    std::string input;
    std::string expected;
};

class ToWideTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ToWideTest, ConvertsTextOfUpTo255CharactersWhole) {
    EXPECT_EQ(ToWide(GetParam().input.c_str()), GetParam().expected);
}

// The bound counts characters, not bytes: the 255 three-byte characters take 765 bytes and still
// pass. The last row gives std::string an explicit length of 5 to keep the inner NUL, so it is
// ToWide that stops after "ab".
const BoundCase kToWideCases[] = {
    {"Empty", "", ""},
    {"Short", "Domain Users", "Domain Users"},
    {"ExactlyTheBound", Repeat("x", 255), Repeat("x", 255)},
    {"MultibyteCharactersCountAsOne", Repeat("\xE2\x82\xAC", 255), Repeat("\xE2\x82\xAC", 255)},
    {"StopsAtTheFirstNul", std::string("ab\0cd", 5), "ab"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToWideTest, ::testing::ValuesIn(kToWideCases),
                         orvenda::testing::RowName());

struct TooLongCase {
    std::string name;
    std::string input;
};

class ToWideRefusalTest : public ::testing::TestWithParam<TooLongCase> {};

TEST_P(ToWideRefusalTest, RefusesTextOfMoreThan255CharactersInsteadOfCuttingIt) {
    EXPECT_THROW(ToWide(GetParam().input.c_str()), TextTooLong);
}

// The é row is 256 characters in 512 bytes.
const TooLongCase kTooLongCases[] = {
    {"OneTooMany", Repeat("x", 256)},
    {"AThousand", Repeat("x", 1000)},
    {"MultibyteOneTooMany", Repeat("\xC3\xA9", 256)},
    {"AMillion", Repeat("x", 1'000'000)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToWideRefusalTest, ::testing::ValuesIn(kTooLongCases),
                         orvenda::testing::RowName());

// The tables cannot hold this case, because c_str() of a std::string is never null. A plain TEST
// can share the name ToWideTest with the fixture class, since the parameterised suite is
// registered as Cases/ToWideTest.
TEST(ToWideTest, NullTextIsARefusedArgument) { EXPECT_THROW(ToWide(nullptr), NullArgument); }

class ToNarrowTest : public ::testing::TestWithParam<BoundCase> {};

// No size is passed, so this pins the default limit of ToNarrow.
TEST_P(ToNarrowTest, KeepsAtMost255Bytes) {
    EXPECT_EQ(ToNarrow(GetParam().input), GetParam().expected);
}

const BoundCase kToNarrowCases[] = {
    {"Short", "Administrators", "Administrators"},
    {"ExactlyTheBound", Repeat("x", 255), Repeat("x", 255)},
    {"OneTooMany", Repeat("x", 256), Repeat("x", 255)},
    {"NeverHalfACharacter", "a" + Repeat("\xC3\xA9", 200), "a" + Repeat("\xC3\xA9", 127)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToNarrowTest, ::testing::ValuesIn(kToNarrowCases),
                         orvenda::testing::RowName());

TEST(CheckedWideTest, RefusesPlatformTextOfMoreThan255Characters) {
    EXPECT_EQ(CheckedWide(Repeat("\xC3\xA9", 255)), Repeat("\xC3\xA9", 255));
    EXPECT_EQ(CheckedWide("C:\\shares\\data"), "C:\\shares\\data");
    EXPECT_THROW(CheckedWide(Repeat("\xC3\xA9", 256)), TextTooLong);
}

// The statuses are written as numbers, so a changed constant would show up here. The lambdas that
// only throw name their return type, which would otherwise be deduced as void. std::bad_alloc has
// its own status, 8, so it must be told apart from other standard exceptions, which give 1359.
TEST(ReturnStatusTest, TurnsEveryExceptionIntoAStatus) {
    EXPECT_EQ(ReturnStatus([] { return netapi::NERR_UserNotFound; }), 2221);
    EXPECT_EQ(ReturnStatus([]() -> netapi::NET_API_STATUS { throw NullArgument(); }), 87);
    EXPECT_EQ(ReturnStatus([]() -> netapi::NET_API_STATUS { throw TextTooLong(); }), 111);
    EXPECT_EQ(ReturnStatus([]() -> netapi::NET_API_STATUS { throw std::bad_alloc(); }), 8);
    EXPECT_EQ(ReturnStatus([]() -> netapi::NET_API_STATUS { throw std::runtime_error("x"); }),
              1359);
}

}  // namespace
}  // namespace halvern
