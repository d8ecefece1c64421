/*
 * Reads a data file up to its next directive or data line and turns a data line into named,
 * checked fields. ReadDataLine hands data lines to ParseFields, which cuts the line, checks the
 * whole cut and only then fills the FieldSet. Directive words and error messages travel in the
 * same FieldSet as a single unnamed value, so the caller must look at the ReadResult before using
 * it.
 */
#include "program/datafiles/line_reader.h"

#include <optional>
#include <string>
#include <vector>

#include "program/datafiles/data_format.h"

namespace orvenda {
namespace {

// The values are views into the line being cut, so they must be copied before its buffer changes.
struct CutLine {
    std::vector<std::string_view> values;
    bool beyondFieldLimit = false;
};

// A lone quote stays as it is, and "" becomes an empty value, which a mandatory field refuses.
std::string_view Unquote(std::string_view field) {
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        return field.substr(1, field.size() - 2);
    }
    return field;
}

// Cuts first and unquotes afterwards, so quotes keep spaces but never protect a comma.
CutLine CutFields(std::string_view line) {
    CutLine cut;
    std::string_view rest = TrimSpaces(line);
    for (;;) {
        const auto comma = rest.find(kFieldSeparator);
        if (comma == std::string_view::npos) {
            cut.values.push_back(Unquote(rest));
            return cut;
        }
        // A comma found here means another field follows. With 32766 values cut, this field would
        // be number 32767 and the rest number 32768, so cutting stops.
        if (cut.values.size() + 1 == kMaxFieldsPerLine) {
            cut.beyondFieldLimit = true;
            return cut;
        }
        cut.values.push_back(Unquote(TrimSpaces(rest.substr(0, comma))));
        rest = TrimSpaces(rest.substr(comma + 1));
    }
}

// Accepts "-1.5", ".5" and "5."; refuses exponents, and a sign or point without digits.
bool IsNumber(std::string_view text) {
    text = TrimSpaces(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    bool digitSeen = false;
    bool pointSeen = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digitSeen = true;
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else {
            return false;
        }
    }
    return digitSeen;
}

std::optional<std::string> CheckValue(std::string_view value, const FieldSpec& spec) {
    if (value.empty()) {
        if (spec.mandatory) {
            return "Field '" + spec.name + "' is not optional - a value must be supplied.";
        }
    } else if (spec.type == FieldType::Numeric && !IsNumber(value)) {
        return "Field '" + spec.name + "' is type numeric - a number must be supplied.";
    }
    return std::nullopt;
}

std::optional<std::string> CheckFields(const CutLine& cut, const FileLayout& layout) {
    const std::size_t fixedCount = layout.fields.size();
    if (cut.values.size() < fixedCount) return "Too few fields.";
    if (!layout.allowExtra && cut.values.size() > fixedCount) return "Too many fields.";
    // Reached only by layouts that allow extra fields, as a fixed layout has already refused so
    // many values.
    if (cut.beyondFieldLimit) {
        return "Too many fields - a line can hold at most " + std::to_string(kMaxFieldsPerLine) +
               " fields.";
    }
    for (std::size_t i = 0; i < cut.values.size(); ++i) {
        const FieldSpec& spec = i < fixedCount ? layout.fields[i] : layout.extraField;
        if (auto message = CheckValue(cut.values[i], spec)) return message;
    }
    return std::nullopt;
}

}  // namespace

bool ParseFields(std::string_view line, const FileLayout& layout, FieldSet& fields) {
    if (HoldsNul(line)) {
        fields.Add(std::string(kLineHoldsNulMessage));
        return false;
    }
    const CutLine cut = CutFields(line);
    if (auto message = CheckFields(cut, layout)) {
        fields.Add(std::move(*message));
        return false;
    }
    const std::size_t fixedCount = layout.fields.size();
    for (std::size_t i = 0; i < cut.values.size(); ++i) {
        // Extra fields are numbered from 1, which keeps names unique as FieldSet::Add requires:
        // the third relationship field has i = 2 and becomes "Also Related~1".
        std::string name = i < fixedCount
                               ? layout.fields[i].name
                               : layout.extraField.name + "~" + std::to_string(i - fixedCount + 1);
        fields.Add(std::string(cut.values[i]), std::move(name));
    }
    return true;
}

ReadResult ReadDataLine(DataFile& file, const FileLayout& layout, FieldSet& fields,
                        int32_t& lineNumber, std::string_view* lineText) {
    // Emptied on each call, so a message or directive word is always at position 1.
    fields = FieldSet();
    std::string_view line;
    while (ReadTrimmedLine(file, lineNumber, line)) {
        // Tested before the line is classified, so an overlong comment is invalid as well.
        if (file.lineTooLong()) {
            fields.Add(LineTooLongMessage());
            if (lineText != nullptr) *lineText = {};
            return ReadResult::InvalidData;
        }
        switch (ClassifyLine(line)) {
            case LineClass::Blank:
            case LineClass::Comment:
                continue;
            case LineClass::Directive:
                fields.Add(DirectiveWord(line));
                return ReadResult::Directive;
            case LineClass::Data:
                break;
        }
        if (lineText != nullptr) *lineText = line;
        return ParseFields(line, layout, fields) ? ReadResult::ValidData : ReadResult::InvalidData;
    }
    return ReadResult::EndOfFile;
}

}  // namespace orvenda
