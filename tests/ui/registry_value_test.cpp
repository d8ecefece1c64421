/*
 * Pins down how GetKeyValue turns the bytes of a registry value into text, and what it leaves in
 * the caller's string when it cannot. FakeRegistry supplies the bytes and records how it was used:
 * the access asked for, the buffer sizes offered and the keys still open. The string starts as
 * "before", which tells a value left alone from one that was emptied or replaced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/ui/sys_info.h"
#include "tests/support/row_name.h"
#include "tests/ui/fake_registry.h"

namespace orvenda::ui::testing {
namespace {

using platform::system::kRegDword;
using platform::system::kRegSz;
using platform::system::RegistryRoot;

constexpr const char* kKey = "SOFTWARE\\Orvenda\\Test";
// A type GetKeyValue has no conversion for: the read still succeeds, but the string keeps its old
// content.
constexpr uint32_t kRegBinary = 3;

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
    std::vector<std::byte> bytes;
    for (const int value : values) bytes.push_back(static_cast<std::byte>(value));
    return bytes;
}

struct ValueRow {
    const char* name;
    uint32_t type;
    std::vector<std::byte> data;
    // For bytes 0D 0C 0B 0A the digits read backwards are A, B, C, D, and hexadecimal ABCD is
    // 43981. For 05 01 00 00 the last byte is dropped, leaving 0, 1, 5, and hexadecimal 015 is 21.
    std::string expected;
};

class GetKeyValueTest : public ::testing::TestWithParam<ValueRow> {
  protected:
    FakeRegistry registry;
};

TEST_P(GetKeyValueTest, ReadsTheValueAsText) {
    registry.Set(kKey, "Value", GetParam().type, GetParam().data);
    std::string value = "before";
    EXPECT_TRUE(GetKeyValue(registry, RegistryRoot::LocalMachine, kKey, "Value", value));
    EXPECT_EQ(value, GetParam().expected);
    // Comparing whole vectors checks the count too: one open and one query, with no second try
    // using a larger buffer.
    EXPECT_EQ(registry.openAccess, std::vector<uint32_t>{0x2003F});
    EXPECT_EQ(registry.querySizes, std::vector<std::size_t>{1024});
    EXPECT_TRUE(registry.openKeys.empty()) << "the key is closed again";
}

// Text loses one terminating NUL. A number is written from the hexadecimal digits of its
// bytes, last byte first, each byte without a leading zero, after a last NUL byte was
// dropped like text's; so a byte below 0x10 loses a digit.
INSTANTIATE_TEST_SUITE_P(
    Values, GetKeyValueTest,
    ::testing::ValuesIn(std::vector<ValueRow>{
        {"Text", kRegSz, Bytes({'C', ':', '\\', 'x', 0}), "C:\\x"},
        {"TextWithoutNul", kRegSz, Bytes({'a', 'b'}), "ab"},
        {"TextWithTwoNuls", kRegSz, Bytes({'a', 'b', 0, 0}), std::string("ab\0", 3)},
        {"EmptyText", kRegSz, {}, ""},
        {"NumberOfFullBytes", kRegDword, Bytes({0x78, 0x56, 0x34, 0x12}), "305419896"},
        {"NumberWithSmallBytes", kRegDword, Bytes({0x0D, 0x0C, 0x0B, 0x0A}), "43981"},
        {"NumberWithAZeroHighByte", kRegDword, Bytes({0x05, 0x01, 0x00, 0x00}), "21"},
        {"Zero", kRegDword, Bytes({0, 0, 0, 0}), "0"},
        {"AllOnes", kRegDword, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "4294967295"},
        {"OtherTypeLeavesTheTextAsItWas", kRegBinary, Bytes({1, 2}), "before"},
    }),
    orvenda::testing::RowName());

TEST(GetKeyValueFailureTest, AMissingKeyOrValueEmptiesTheText) {
    FakeRegistry registry;
    registry.SetText(kKey, "Present", "x");
    std::string value = "before";
    EXPECT_FALSE(
        GetKeyValue(registry, RegistryRoot::LocalMachine, "SOFTWARE\\None", "Present", value));
    EXPECT_EQ(value, "");

    value = "before";
    // Here the key does open and only the query fails, so this is the call that could leave a key
    // open.
    EXPECT_FALSE(GetKeyValue(registry, RegistryRoot::LocalMachine, kKey, "Absent", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(registry.openKeys.empty()) << "the key is closed after a failed read too";
}

TEST(GetKeyValueFailureTest, AValueLargerThanTheBufferIsNotRead) {
    FakeRegistry registry;
    // These 1024 characters alone fill the 1024 bytes the query offers, with no room for a
    // terminating NUL.
    registry.SetText(kKey, "Long", std::string(1024, 'x'));
    std::string value = "before";
    EXPECT_FALSE(GetKeyValue(registry, RegistryRoot::LocalMachine, kKey, "Long", value));
    EXPECT_EQ(value, "");
}

}  // namespace
}  // namespace orvenda::ui::testing
