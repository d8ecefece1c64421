/*
 * Pins the field container's contract: fields keep the order in which they were added, and can be
 * fetched by position or by a name that ignores case.
 */
#include "program/datafiles/field_set.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace orvenda {
namespace {

std::vector<std::string> Values(const FieldSet& set) {
    std::vector<std::string> values;
    for (const auto& field : set) values.push_back(field.value);
    return values;
}

// Positions start at 1, so 0 and 4 are both out of range for three fields. A field without a name
// still takes a position and can be fetched only by it.
TEST(FieldSetTest, FetchesByNameWithoutRegardToCaseAndByPosition) {
    FieldSet set;
    set.Add("jsmith", "Name");
    set.Add("unnamed");
    set.Add("John Smith", "FullName");
    EXPECT_EQ(set.Count(), 3u);
    EXPECT_EQ(set.Value("name"), "jsmith");
    EXPECT_EQ(set.Value("FULLNAME"), "John Smith");
    EXPECT_EQ(set.Value(2), "unnamed");
    EXPECT_TRUE(set.Contains("fullname"));
    EXPECT_FALSE(set.Contains("Profile"));
    EXPECT_THROW(set.Value("Profile"), std::out_of_range);
    EXPECT_THROW(set.Value(0), std::out_of_range);
    EXPECT_THROW(set.Value(4), std::out_of_range);
}

// The refused Add must leave the set as it was.
TEST(FieldSetTest, NamesAreUniqueWithoutRegardToCase) {
    FieldSet set;
    set.Add("a", "Item");
    EXPECT_THROW(set.Add("b", "ITEM"), std::invalid_argument);
    EXPECT_EQ(Values(set), std::vector<std::string>{"a"});
}

// Removal closes the gap, so "Sales" moves from position 2 to 1 and name lookups must follow the
// shift. The removed name is free again, and its new field goes to the end.
TEST(FieldSetTest, RemoveKeepsTheOrderAndLookupsOfTheRest) {
    FieldSet set;
    set.Add("jsmith", "Item");
    set.Add("Sales", "Related To");
    set.Add("Admins", "Also Related~1");
    EXPECT_EQ(set.Remove("item"), "jsmith");
    EXPECT_EQ(Values(set), (std::vector<std::string>{"Sales", "Admins"}));
    EXPECT_EQ(set.Value("also related~1"), "Admins");
    EXPECT_EQ(set.Value(1), "Sales");
    EXPECT_FALSE(set.Contains("Item"));
    EXPECT_THROW(set.Remove("Item"), std::out_of_range);
    set.Add("again", "Item");
    EXPECT_EQ(Values(set), (std::vector<std::string>{"Sales", "Admins", "again"}));
}

}  // namespace
}  // namespace orvenda
