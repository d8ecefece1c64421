#pragma once

// An ordered collection of text values, each optionally named. Names are unique within a set
// and compared without regard to case.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvenda {

class FieldSet {
  public:
    struct Field {
        std::optional<std::string> name;
        std::string value;
    };

    void Add(std::string value);
    // Throws std::invalid_argument when the set already holds a value of that name.
    void Add(std::string value, std::string name);

    bool Contains(std::string_view name) const;
    // Throws std::out_of_range when there is no such value.
    const std::string& Value(std::string_view name) const;
    const std::string& Value(std::size_t position) const;  // counted from 1
    // Removes the named value and returns it; throws std::out_of_range when there is none.
    std::string Remove(std::string_view name);

    std::size_t Count() const { return fields_.size(); }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

  private:
    std::size_t IndexOf(std::string_view name) const;

    std::vector<Field> fields_;
    // Position in fields_ of each name, keyed by the name in lower case.
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace orvenda
