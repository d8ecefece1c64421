/*
 * Keeps named and unnamed values in one vector, in the order added, with a map from lower-case
 * name to vector position. Add and Remove must keep the two in step, since lookups by name go
 * through the map. Unnamed values have no map entry and are reached by position or iteration.
 */
#include "program/datafiles/field_set.h"

#include <algorithm>
#include <stdexcept>

namespace orvenda {
namespace {

std::string FoldCase(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return folded;
}

}  // namespace

void FieldSet::Add(std::string value) { fields_.push_back({std::nullopt, std::move(value)}); }

void FieldSet::Add(std::string value, std::string name) {
    // The index gets the position the value is about to take, so a duplicate name throws before
    // the vector changes.
    const auto [where, inserted] = index_.try_emplace(FoldCase(name), fields_.size());
    if (!inserted) throw std::invalid_argument("Field '" + name + "' is already in the set.");
    fields_.push_back({std::move(name), std::move(value)});
}

std::size_t FieldSet::IndexOf(std::string_view name) const {
    const auto where = index_.find(FoldCase(name));
    if (where == index_.end()) {
        throw std::out_of_range("Field '" + std::string(name) + "' is not in the set.");
    }
    return where->second;
}

bool FieldSet::Contains(std::string_view name) const { return index_.contains(FoldCase(name)); }

// Adding or removing a field can invalidate the returned reference.
const std::string& FieldSet::Value(std::string_view name) const {
    return fields_[IndexOf(name)].value;
}

const std::string& FieldSet::Value(std::size_t position) const {
    if (position < 1 || position > fields_.size()) {
        throw std::out_of_range("Field position " + std::to_string(position) +
                                " is not in the set.");
    }
    return fields_[position - 1].value;
}

std::string FieldSet::Remove(std::string_view name) {
    const std::size_t removed = IndexOf(name);
    std::string value = std::move(fields_[removed].value);
    index_.erase(FoldCase(name));
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(removed));
    // Later fields have moved down by one: once position 1 is erased, an entry for 2 must become
    // 1.
    for (auto& [key, position] : index_) {
        if (position > removed) --position;
    }
    return value;
}

}  // namespace orvenda
