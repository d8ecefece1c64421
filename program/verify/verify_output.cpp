/*
 * Turns a finished verify report into text for the operator or one JSON object for scripts,
 * without changing it. Both forms walk the file kinds in the same order, pass over kinds with no
 * file name, and get their numbers from CountsOf. A vector of counts has no labels of its own: its
 * order is that of kAllVerdicts, and TextCounts and JsonCounts pair each number with its word by
 * index. The text details the lines whose verdict is not Holds, while the JSON carries them all.
 */
#include "program/verify/verify_output.h"

#include <vector>

#include "program/preview/report_json.h"
#include "program/run/file_kind_label.h"

namespace orvenda {
namespace {

std::string TextLine(const VerifiedLine& line) {
    std::string text = "  Line " + std::to_string(line.line) + ": ";
    if (!line.kind.empty()) {
        // A membership line names its first account; its reasons say what it is about.
        if (line.kind != "membership") text += Spoken(line.kind) + " ";
        text += "'" + line.name + "': ";
    }
    return text + Spoken(VerdictWord(line.verdict)) + ": " + Joined(line.reasons, "; ") + "\n";
}

// The sum is also the number of lines: a line has one verdict, and kAllVerdicts lists each verdict
// once. Counts of 2, 1 and 0 give 3.
int32_t Sum(const std::vector<int32_t>& counts) {
    int32_t sum = 0;
    for (const int32_t count : counts) sum += count;
    return sum;
}

// "3 line(s): 2 holds, 1 does not hold, 0 unchecked".
std::string TextCounts(const std::vector<int32_t>& counts) {
    std::string text = std::to_string(Sum(counts)) + " line(s)";
    // Index i must stay within kAllVerdicts, so `counts` may have at most three entries; CountsOf
    // makes exactly three, zeros included.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        text += (i == 0 ? ": " : ", ") + std::to_string(counts[i]) + " " +
                Spoken(VerdictWord(kAllVerdicts[i]));
    }
    return text;
}

std::vector<int32_t> CountsOf(const FileVerify& file) {
    std::vector<int32_t> counts;
    for (const Verdict verdict : kAllVerdicts) counts.push_back(file.Count(verdict));
    return counts;
}

std::vector<int32_t> CountsOf(const VerifyReport& report) {
    std::vector<int32_t> counts;
    for (const Verdict verdict : kAllVerdicts) counts.push_back(report.Count(verdict));
    return counts;
}

std::string JsonLine(const VerifiedLine& line) {
    std::string json = "{\"line\": " + std::to_string(line.line) +
                       ", \"kind\": " + JsonString(line.kind) +
                       ", \"name\": " + JsonString(line.name) +
                       ", \"verdict\": " + JsonString(VerdictWord(line.verdict));
    // The key is left out when there are no reasons, so a script must take its absence as an empty
    // list.
    if (!line.reasons.empty()) json += ", \"reasons\": " + JsonArray(line.reasons);
    return json + "}";
}

// {"lines": N, "holds": n, "does-not-hold": n, "unchecked": n}.
std::string JsonCounts(const std::vector<int32_t>& counts) {
    std::string json = "{\"lines\": " + std::to_string(Sum(counts));
    for (std::size_t i = 0; i < counts.size(); ++i) {
        json += ", " + JsonString(VerdictWord(kAllVerdicts[i])) + ": " + std::to_string(counts[i]);
    }
    return json + "}";
}

std::string JsonDuplicate(const DuplicateName& duplicate) {
    return "{\"kind\": " + JsonString(duplicate.kind) +
           ", \"name\": " + JsonString(duplicate.name) +
           ", \"accounts\": " + std::to_string(duplicate.accounts) + "}";
}

}  // namespace

std::string VerifyText(const VerifyReport& report) {
    std::string text = "Verify of " + std::string(ActionCaption(report.action)) +
                       " on the target SAM database " + report.server + "\n";
    for (const std::string& note : report.notes) text += note + "\n";
    for (const FileKind kind : kAllFileKinds) {
        // Kinds are numbered from 1 and the array from 0: the file of kind 3 is files[2].
        const FileVerify& file = report.files[static_cast<std::size_t>(kind) - 1];
        if (file.fileName.empty()) continue;
        text += std::string(ContentsLabelOf(kind)) + " (" + file.fileName + ")\n";
        for (const VerifiedLine& line : file.lines) {
            if (line.verdict != Verdict::Holds) text += TextLine(line);
        }
    }
    if (!report.duplicates.empty()) text += "Duplicate names\n";
    for (const DuplicateName& duplicate : report.duplicates) {
        text += "  " + Spoken(duplicate.kind) + " '" + duplicate.name +
                "': " + std::to_string(duplicate.accounts) + " accounts\n";
    }
    text += "Counts\n";
    // A second walk keeps the counts together after the details, where lines that hold show up for
    // the first time.
    for (const FileKind kind : kAllFileKinds) {
        const FileVerify& file = report.files[static_cast<std::size_t>(kind) - 1];
        if (file.fileName.empty()) continue;
        const std::vector<int32_t> counts = CountsOf(file);
        text += "  " + std::string(ContentsLabelOf(kind)) + ": " + TextCounts(counts) + "\n";
    }
    const std::vector<int32_t> counts = CountsOf(report);
    text += "  Total: " + TextCounts(counts) + "\n";
    if (report.AllHold()) return text + "Every line holds.\n";
    // AllHold was false, so at least one of the two sentences below is added; a report with both
    // failing lines and duplicates gets both.
    const int32_t failures = report.Count(Verdict::DoesNotHold);
    if (failures > 0) text += std::to_string(failures) + " line(s) do not hold.\n";
    if (!report.duplicates.empty()) {
        text +=
            std::to_string(report.duplicates.size()) + " name(s) held by more than one account.\n";
    }
    return text;
}

std::string VerifyJson(const VerifyReport& report) {
    std::string json = "{\"target\": " + JsonString(report.server) +
                       ", \"action\": " + JsonString(ActionWord(report.action)) +
                       ", \"notes\": " + JsonArray(report.notes) + ", \"files\": [";
    bool first = true;
    for (const FileKind kind : kAllFileKinds) {
        const FileVerify& file = report.files[static_cast<std::size_t>(kind) - 1];
        if (file.fileName.empty()) continue;
        // A flag, not the kind's position, decides on the comma: when the first kind has no file,
        // the next one must still open the array without one.
        json += first ? "" : ",";
        first = false;
        json += "\n  {\"kind\": " + JsonString(JsonFileKey(kind)) +
                ", \"file\": " + JsonString(file.fileName) + ", \"lines\": [";
        for (std::size_t i = 0; i < file.lines.size(); ++i) {
            json += (i == 0 ? "\n    " : ",\n    ") + JsonLine(file.lines[i]);
        }
        json += "],\n   \"counts\": " + JsonCounts(CountsOf(file)) + "}";
    }
    json += "],\n \"duplicates\": [";
    for (std::size_t i = 0; i < report.duplicates.size(); ++i) {
        json += (i == 0 ? "" : ", ") + JsonDuplicate(report.duplicates[i]);
    }
    return json + "],\n \"counts\": " + JsonCounts(CountsOf(report)) +
           ", \"allHold\": " + (report.AllHold() ? "true" : "false") + "}\n";
}

}  // namespace orvenda
