// Packing of result buffers: entries first, then their strings, all in one malloc block.

#include "platform/netapi/result_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace netapi {
namespace {

// Two pointer fields around a number: both pointers must end up inside the block that holds the
// entry itself.
struct Entry {
    char* name;
    uint32_t number;
    uint8_t* bytes;
};

struct Row {
    std::string name;
    uint32_t number;
    std::vector<uint8_t> bytes;
};

// Used for measuring as well as for packing, so it must ask the area for the same texts and bytes
// both times. Otherwise the measured size would not fit what is written.
void FillEntry(const Row& row, Entry& entry, StringArea& area) {
    entry.name = area.Text(row.name);
    entry.number = row.number;
    entry.bytes = area.Bytes(row.bytes);
}

TEST(ResultBufferTest, EntriesComeFirstAndPointIntoTheSameBlock) {
    const std::vector<Row> rows = {{"first", 1, {1, 2, 3}}, {"", 2, {}}, {"third one", 3, {9}}};
    size_t size = 0;
    for (const Row& row : rows) size += PackedEntrySize<Entry>(row, FillEntry);
    // Texts count with their terminator: "first" takes 6 and its bytes 3, the empty name 1 and no
    // bytes, "third one" 10 and 1. That makes 21 bytes behind the three entries.
    EXPECT_EQ(size, 3 * sizeof(Entry) + (6 + 3) + (1 + 0) + (10 + 1));

    const ResultBlock block = PackEntries<Entry>(rows, FillEntry);
    ASSERT_NE(block, nullptr);
    const auto* entries = reinterpret_cast<const Entry*>(block.get());
    const uint8_t* end = block.get() + size;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(entries[i].name), rows[i].name);
        EXPECT_EQ(entries[i].number, rows[i].number);
        const auto* name = reinterpret_cast<const uint8_t*>(entries[i].name);
        EXPECT_GE(name, block.get() + 3 * sizeof(Entry));
        // The address tested is that of the terminator, so the whole text including its final zero
        // lies within the block.
        EXPECT_LT(name + rows[i].name.size(), end);
        if (rows[i].bytes.empty()) {
            // Empty bytes give a null pointer, unlike an empty text, which still gets a terminator
            // to point to.
            EXPECT_EQ(entries[i].bytes, nullptr);
        } else {
            EXPECT_EQ(std::memcmp(entries[i].bytes, rows[i].bytes.data(), rows[i].bytes.size()), 0);
        }
    }
}

TEST(ResultBufferTest, NoRowsGiveNoBlock) {
    // Without rows the result is null rather than a block of size zero, so callers have to expect
    // null.
    EXPECT_EQ(PackEntries<Entry>(std::vector<Row>(), FillEntry), nullptr);
}

TEST(ResultBufferTest, TextBlockIsTerminated) {
    const ResultBlock block = PackText("\\\\HOST");
    EXPECT_STREQ(reinterpret_cast<const char*>(block.get()), "\\\\HOST");
}

}  // namespace
}  // namespace netapi
