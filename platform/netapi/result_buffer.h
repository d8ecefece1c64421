#pragma once

// Result buffers of the network-management calls. Each is one malloc block holding the array
// of entries followed by the text and bytes they point to, so that NetApiBufferFree (free)
// releases everything at once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

namespace netapi {

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

// A result block, until it is handed to the caller with release().
using ResultBlock = std::unique_ptr<uint8_t, FreeDeleter>;

// The part of a result block after the entries, where their strings go. A default-constructed
// area has no memory and only counts, so that one fill function both sizes and writes an entry.
class StringArea {
  public:
    StringArea() = default;
    StringArea(uint8_t* begin, size_t capacity) : begin_(begin), capacity_(capacity) {}

    char* Text(std::string_view text);               // the text and a terminating NUL
    uint8_t* Bytes(std::span<const uint8_t> bytes);  // null for no bytes
    size_t used() const { return used_; }

  private:
    uint8_t* Place(const void* data, size_t size, size_t reserved);

    uint8_t* begin_ = nullptr;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

// A block of `size` bytes (at least one); throws std::bad_alloc when memory runs out.
ResultBlock AllocateResultBlock(size_t size);

// Bytes one entry takes in a result block: its structure and everything its fill places.
template <typename Entry, typename Row, typename Fill>
size_t PackedEntrySize(const Row& row, const Fill& fill) {
    Entry scratch{};
    StringArea counting;
    fill(row, scratch, counting);
    return sizeof(Entry) + counting.used();
}

// Packs `rows` (a contiguous range) as an array of Entry followed by their strings.
// `fill(row, entry, area)` sets the members of one entry and places its strings with `area`.
// Null when there are no rows.
template <typename Entry, typename Rows, typename Fill>
ResultBlock PackEntries(const Rows& rows, const Fill& fill) {
    static_assert(std::is_trivially_copyable_v<Entry> && std::is_standard_layout_v<Entry>);
    const size_t count = std::size(rows);
    if (count == 0) return nullptr;
    size_t stringBytes = 0;
    for (const auto& row : rows) stringBytes += PackedEntrySize<Entry>(row, fill) - sizeof(Entry);
    const size_t entryBytes = count * sizeof(Entry);
    ResultBlock block = AllocateResultBlock(entryBytes + stringBytes);
    StringArea area(block.get() + entryBytes, stringBytes);
    uint8_t* slot = block.get();
    for (const auto& row : rows) {
        fill(row, *new (slot) Entry{}, area);
        slot += sizeof(Entry);
    }
    return block;
}

// One NUL-terminated text as a result block, as NetGetDCName answers.
ResultBlock PackText(std::string_view text);

}  // namespace netapi
