/*
 * Turns a directive line into an upper-case word, checks that word against those a file kind
 * accepts, and builds the message for overlong lines. IsUnsupportedDirective extracts the word
 * itself, so it takes the whole trimmed line.
 */
#include "program/datafiles/data_format.h"

#include <algorithm>
#include <array>

namespace orvenda {

std::string DirectiveWord(std::string_view trimmedDirectiveLine) {
    // The line must hold at least its "#", as substr(1) throws on an empty one. "# local" gives
    // "LOCAL", and "#" alone gives an empty word, which no list accepts.
    std::string word(TrimSpaces(trimmedDirectiveLine.substr(1)));
    // Only ASCII letters change case, so no byte of another code page is ever altered.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    return word;
}

std::string LineTooLongMessage() {
    return "Invalid data - the line is longer than " + std::to_string(kMaxLineBytes) +
           " bytes, more than any valid line can be.";
}

bool IsUnsupportedDirective(FileKind kind, std::string_view trimmedDirectiveLine) {
    static constexpr std::array kGroupTypeWords{kDirectiveGlobal, kDirectiveLocal};
    static constexpr std::array kRelationshipWords{
        kDirectiveGlobal,        kDirectiveLocal,         kDirectiveUserInGroups,
        kDirectiveGroupHasUsers, kDirectiveGroupInGroups, kDirectiveGroupHasGroups};

    const std::string word = DirectiveWord(trimmedDirectiveLine);
    const auto accepted = [&word](const auto& words) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    switch (kind) {
        case FileKind::Group:
            return !accepted(kGroupTypeWords);
        case FileKind::Relationship:
            return !accepted(kRelationshipWords);
        case FileKind::User:
            break;
    }
    // User files take no directive, so any word is unsupported there.
    return true;
}

}  // namespace orvenda
