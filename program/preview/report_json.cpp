/*
 * Turns actions, words and lists into the text and JSON pieces that reports are built from. Each
 * function depends on its arguments alone; JsonArray puts every element through JsonString, which
 * does the escaping, so callers pass raw text.
 */
#include "program/preview/report_json.h"

#include <cstdio>

#include "platform/system/unicode_text.h"
#include "program/run/file_kind_label.h"

namespace orvenda {

std::string_view ActionWord(int32_t action) {
    switch (action) {
        case kActionAddUpdateExisting:
            return "add-update";
        case kActionDelete:
            return "delete";
        // Any other value reads as "add-ignore", here and in ActionCaption alike.
        default:
            return "add-ignore";
    }
}

std::string_view ActionCaption(int32_t action) {
    switch (action) {
        case kActionAddUpdateExisting:
            return "Add (update existing)";
        case kActionDelete:
            return "Delete";
        default:
            return "Add (ignore existing)";
    }
}

std::string Spoken(std::string_view word) {
    std::string text(word);
    for (char& c : text) {
        if (c == '-') c = ' ';
    }
    return text;
}

std::string Joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string joined;
    for (const std::string& text : texts) {
        // Tests the text so far, not the position: empty texts at the front get no separator, so
        // {"", "a"} gives "a".
        if (!joined.empty()) joined += separator;
        joined += text;
    }
    return joined;
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    const auto escaped = [&json](unsigned code) {
        // Holds the backslash, the "u", four hex digits and the closing null, seven bytes in all,
        // for codes up to 0xFFFF.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
        json += buffer;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = platform::system::Utf8SequenceLength(text.substr(i));
            if (length == 0) {
                escaped(0xDC00u | byte);
            } else {
                json += text.substr(i, length);
                // The loop's own ++i steps over the last byte of the sequence.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    escaped(byte);
                } else {
                    json += c;
                }
        }
    }
    return json + "\"";
}

std::string JsonArray(const std::vector<std::string>& texts) {
    std::string json = "[";
    for (const std::string& text : texts) {
        // An element adds at least its two quotes, so a length above 1 means that one is already
        // there, even an empty one.
        if (json.size() > 1) json += ", ";
        json += JsonString(text);
    }
    return json + "]";
}

std::string JsonFileKey(FileKind kind) {
    std::string key(ContentsLabelOf(kind));
    // Lowers the first letter by its ASCII offset, "Users" to "users"; this relies on the labels
    // starting with a capital A to Z.
    key[0] = static_cast<char>(key[0] - 'A' + 'a');
    return key;
}

}  // namespace orvenda
