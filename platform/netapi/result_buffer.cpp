#include "platform/netapi/result_buffer.h"

#include <cstring>
#include <stdexcept>

namespace netapi {

char* StringArea::Text(std::string_view text) {
    return reinterpret_cast<char*>(Place(text.data(), text.size(), text.size() + 1));
}

uint8_t* StringArea::Bytes(std::span<const uint8_t> bytes) {
    return Place(bytes.data(), bytes.size(), bytes.size());
}

// Copies `size` bytes into `reserved` zeroed bytes, or only counts them in a counting area.
// Nothing to place gives a null pointer.
uint8_t* StringArea::Place(const void* data, size_t size, size_t reserved) {
    const size_t offset = used_;
    used_ += reserved;
    if (begin_ == nullptr || reserved == 0) return nullptr;
    // The sizes were counted by the same fill: more would be a fault in this program.
    if (used_ > capacity_) throw std::logic_error("result buffer overrun");
    uint8_t* target = begin_ + offset;
    std::memset(target, 0, reserved);
    if (size != 0) std::memcpy(target, data, size);
    return target;
}

ResultBlock AllocateResultBlock(size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return ResultBlock(static_cast<uint8_t*>(block));
}

ResultBlock PackText(std::string_view text) {
    ResultBlock block = AllocateResultBlock(text.size() + 1);
    StringArea(block.get(), text.size() + 1).Text(text);
    return block;
}

}  // namespace netapi
