/*
 * Text is converted both ways between UTF-8 and a named code page, with two different bounds.
 * NarrowToUtf8 stops after 255 characters, however many bytes they take, while Utf8ToNarrow stops
 * at a byte count given by the caller and keeps whole characters. Two tables of rows drive these
 * conversions. The single tests after them cover unknown charsets, state left over between calls,
 * the code page taken from the locale and the ownership of an iconv descriptor.
 */
#include "platform/system/text_conversion.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <system_error>
#include <utility>

#include "tests/support/row_name.h"

namespace platform::system {
namespace {

// These strings are built at start-up in order of definition, so they must stay above the tables
// that copy them.
const std::string kUtf8 = "UTF-8";
const std::string kCp1252 = "CP1252";
const std::string kLatin1 = "ISO-8859-1";
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The text may be one character of several bytes, so the count is in characters: two of "\xC3\xA9"
// make four bytes.
std::string Repeat(std::string_view text, std::size_t count) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) repeated += text;
    return repeated;
}

struct ToUtf8Case {
    std::string name;
    std::string narrow;
    std::string codePage;
    std::string utf8;
};

class NarrowToUtf8Test : public ::testing::TestWithParam<ToUtf8Case> {};

TEST_P(NarrowToUtf8Test, Converts) {
    const ToUtf8Case& row = GetParam();
    EXPECT_EQ(NarrowToUtf8(row.narrow, row.codePage), row.utf8);
}

// An invalid sequence inside the text costs one replacement a byte, so the three surrogate bytes
// give three, but a character cut short at the end gives one for all its bytes. The bound counts
// output characters: 300 two-byte letters become 255, which is 510 bytes.
const ToUtf8Case kToUtf8Cases[] = {
    {"Empty", "", kUtf8, ""},
    {"AsciiInUtf8", "Bob Smith", kUtf8, "Bob Smith"},
    {"MultibyteUtf8", "Zo\xC3\xAB \xE2\x82\xAC", kUtf8, "Zo\xC3\xAB \xE2\x82\xAC"},
    {"Cp1252Letters", "Jos\xE9 \x80", kCp1252, "Jos\xC3\xA9 \xE2\x82\xAC"},
    {"Latin1HasNoEuro", "\x80\xE9", kLatin1, "\xC2\x80\xC3\xA9"},
    // glibc's CP1252 table leaves these five bytes undefined.
    {"Cp1252UndefinedBytes",
     "a\x81\x8D\x8F\x90\x9D"
     "b",
     kCp1252, "a" + Repeat(kReplacement, 5) + "b"},
    {"InvalidUtf8Byte",
     "a\xFF"
     "b",
     kUtf8, "a" + kReplacement + "b"},
    {"Utf8SurrogateIsInvalid", "\xED\xA0\x80", kUtf8, Repeat(kReplacement, 3)},
    {"Utf8CutShortAtTheEnd", "ab\xE2\x82", kUtf8, "ab" + kReplacement},
    {"ExactlyTheBound", Repeat("a", 255), kUtf8, Repeat("a", 255)},
    {"AsciiPastTheBound", Repeat("a", 300), kUtf8, Repeat("a", 255)},
    {"BoundCountsCharactersNotBytes", Repeat("\xC3\xA9", 300), kUtf8, Repeat("\xC3\xA9", 255)},
    {"Cp1252PastTheBound", Repeat("\x80", 300), kCp1252, Repeat("\xE2\x82\xAC", 255)},
    {"ReplacementsCountTowardsTheBound", Repeat("\x81", 300), kCp1252, Repeat(kReplacement, 255)},
    // iconv reports the invalid byte even though the bound is reached before it.
    {"InvalidByteRightAfterTheBound", Repeat("a", 255) + "\xFF" + Repeat("b", 40), kUtf8,
     Repeat("a", 255)},
    {"InvalidCp1252ByteRightAfterTheBound", Repeat("a", 255) + "\x81" + Repeat("b", 40), kCp1252,
     Repeat("a", 255)},
};

INSTANTIATE_TEST_SUITE_P(Cases, NarrowToUtf8Test, ::testing::ValuesIn(kToUtf8Cases),
                         orvenda::testing::RowName());

struct ToNarrowCase {
    std::string name;
    std::string utf8;
    std::string codePage;
    // Counted in bytes of the target code page, not in characters.
    std::size_t maxBytes;
    std::string narrow;
};

class Utf8ToNarrowTest : public ::testing::TestWithParam<ToNarrowCase> {};

TEST_P(Utf8ToNarrowTest, Converts) {
    const ToNarrowCase& row = GetParam();
    EXPECT_EQ(Utf8ToNarrow(row.utf8, row.codePage, row.maxBytes), row.narrow);
}

const ToNarrowCase kToNarrowCases[] = {
    {"Empty", "", kCp1252, 255, ""},
    {"Utf8Unchanged", "Zo\xC3\xAB \xE2\x82\xAC", kUtf8, 255, "Zo\xC3\xAB \xE2\x82\xAC"},
    {"Cp1252Letters", "Jos\xC3\xA9 \xE2\x82\xAC", kCp1252, 255, "Jos\xE9 \x80"},
    {"UnrepresentableInCp1252",
     "a\xE6\x97\xA5\xE6\x9C\xAC"
     "b",
     kCp1252, 255, "a??b"},
    {"EuroNotInLatin1", "\xE2\x82\xAC", kLatin1, 255, "?"},
    {"InvalidUtf8ToCp1252",
     "a\xFF"
     "b",
     kCp1252, 255, "a?b"},
    {"InvalidUtf8ToUtf8",
     "a\xFF"
     "b",
     kUtf8, 255, "a" + kReplacement + "b"},
    {"AsciiPastTheBound", Repeat("a", 300), kCp1252, 255, Repeat("a", 255)},
    {"SingleBytePastTheBound", Repeat("\xC3\xA9", 300), kCp1252, 255, Repeat("\xE9", 255)},
    // 127 two-byte characters take 254 bytes; the 128th would break the bound.
    {"CutBeforeATwoByteCharacter", Repeat("\xC3\xA9", 200), kUtf8, 255, Repeat("\xC3\xA9", 127)},
    {"ThreeByteCharactersFillTheBound", Repeat("\xE2\x82\xAC", 100), kUtf8, 255,
     Repeat("\xE2\x82\xAC", 85)},
    {"CutBeforeAThreeByteCharacter", "a" + Repeat("\xE2\x82\xAC", 100), kUtf8, 255,
     "a" + Repeat("\xE2\x82\xAC", 84)},
    {"SmallerBound", "abcdef", kCp1252, 3, "abc"},
    {"InvalidByteRightAfterTheBound", " \xFA", kCp1252, 1, " "},
};

INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToNarrowTest, ::testing::ValuesIn(kToNarrowCases),
                         orvenda::testing::RowName());

TEST(TextConversionTest, UnknownCharsetIsNamedInTheError) {
    try {
        NarrowToUtf8("a", "NO-SUCH-CHARSET");
        FAIL() << "expected std::system_error";
    } catch (const std::system_error& error) {
        // Only the charset's name is looked for, since the rest of the message includes system
        // error text.
        EXPECT_NE(std::string(error.what()).find("NO-SUCH-CHARSET"), std::string::npos)
            << error.what();
    }
    EXPECT_THROW(Utf8ToNarrow("a", "NO-SUCH-CHARSET"), std::system_error);
}

TEST(TextConversionTest, EachTextStartsAfresh) {
    // Converters are reused: what one text leaves unfinished must not reach the next.
    EXPECT_EQ(NarrowToUtf8("ab\xE2\x82", kUtf8), "ab" + kReplacement);
    // Had the converter kept the two bytes from the call before, this one would complete a euro
    // sign.
    EXPECT_EQ(NarrowToUtf8("\xAC", kUtf8), kReplacement);
    EXPECT_EQ(NarrowToUtf8("c", kUtf8), "c");
}

TEST(TextConversionTest, PlainAsciiLocaleCountsAsUtf8) {
    // Copied at once, because a later setlocale may overwrite the string it returned.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    const std::string inCLocale = ProcessCodePage();
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    const std::string inUtf8Locale = ProcessCodePage();
    // The locale belongs to the whole process, so it is put back before the results are compared.
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(inCLocale, kUtf8);
    EXPECT_EQ(inUtf8Locale, kUtf8);
}

TEST(IconvHandleTest, MovingHandsOverTheDescriptor) {
    IconvHandle first(kUtf8, kCp1252);
    const iconv_t descriptor = first.get();
    IconvHandle second(std::move(first));
    EXPECT_EQ(second.get(), descriptor);
    // The moved-from handle holds the value iconv_open returns on failure, so just one handle
    // still has the descriptor.
    EXPECT_EQ(first.get(), reinterpret_cast<iconv_t>(-1));

    IconvHandle third(kUtf8, kLatin1);
    // The target already has a converter of its own here, so this covers assignment over a live
    // handle.
    third = std::move(second);
    EXPECT_EQ(third.get(), descriptor);
}

}  // namespace
}  // namespace platform::system
