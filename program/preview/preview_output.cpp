/*
 * Writes a finished PreviewReport as text for people or as JSON for scripts, without changing it
 * or asking the target anything. Both forms walk the files in the order of kAllFileKinds, skip
 * kinds that have no file name, and put a file's lines first and its repeated accounts after them.
 * The text gathers the counts of all files at the end, while the JSON gives each file its own
 * counts and then the totals. OutcomeWord supplies the outcome names for both, and the text passes
 * them through Spoken.
 */
#include "program/preview/preview_output.h"

#include <string_view>

#include "program/preview/report_json.h"
#include "program/run/file_kind_label.h"

namespace orvenda {
namespace {

std::string TextLine(const PreviewLine& line) {
    std::string text = "  Line " + std::to_string(line.line) + ": ";
    // Returns early because an invalid line was never forecast: it has no kind or name to show,
    // just the reason.
    if (line.outcome == PreviewOutcome::Invalid) return text + "invalid: " + line.reason + "\n";
    // A membership line names its first account; its outcome says what it is about.
    if (line.kind != "membership") text += Spoken(line.kind) + " ";
    text += "'" + line.name + "': " + Spoken(OutcomeWord(line.outcome));
    if (line.outcome == PreviewOutcome::Update) {
        text +=
            line.fields.empty() ? " (no field changes)" : " (" + Joined(line.fields, ", ") + ")";
    }
    if (!line.reason.empty()) text += ": " + line.reason;
    return text + "\n";
}

// "1, 3".
std::string LineList(const std::vector<int32_t>& lines) {
    std::vector<std::string> numbers;
    for (const int32_t line : lines) numbers.push_back(std::to_string(line));
    return Joined(numbers, ", ");
}

// "    user 'jsmith' on lines 1, 3: line 1 wins; the later line(s) do nothing".
std::string TextRepeat(const RepeatedAccount& account) {
    // The winner is printed as the report holds it, not worked out from the list of lines here.
    std::string text = "    " + Spoken(account.kind) + " '" + account.name + "' on lines " +
                       LineList(account.lines) + ": line " + std::to_string(account.winner) +
                       " wins; the later line(s) ";
    switch (account.later) {
        case RepeatEffect::Nothing:
            return text + "do nothing\n";
        case RepeatEffect::UpdateAgain:
            return text + "update it again\n";
        case RepeatEffect::Fail:
            // Leaves the switch for the return at the end, so the function has a result on every
            // path.
            break;
    }
    return text + "fail: it is deleted by then\n";
}

// LineList serves here as well, because its "1, 3" is also valid between the brackets of a JSON
// array of numbers.
std::string JsonRepeat(const RepeatedAccount& account) {
    return "{\"kind\": " + JsonString(account.kind) + ", \"name\": " + JsonString(account.name) +
           ", \"lines\": [" + LineList(account.lines) +
           "], \"wins\": " + std::to_string(account.winner) +
           ", \"later\": " + JsonString(RepeatWord(account.later)) + "}";
}

// "3 line(s): 2 create, 1 exists".
std::string TextCounts(const FilePreview& file) {
    std::vector<std::string> counts;
    for (const PreviewOutcome outcome : kAllPreviewOutcomes) {
        // Outcomes that did not occur are left out, unlike in JsonCounts. A file without data
        // lines gives just "0 line(s)".
        if (const int32_t count = file.Count(outcome); count > 0) {
            counts.push_back(std::to_string(count) + " " + Spoken(OutcomeWord(outcome)));
        }
    }
    std::string text = std::to_string(file.lines.size()) + " line(s)";
    if (!counts.empty()) text += ": " + Joined(counts, ", ");
    return text;
}

std::string JsonLine(const PreviewLine& line) {
    std::string json = "{\"line\": " + std::to_string(line.line) +
                       ", \"kind\": " + JsonString(line.kind) +
                       ", \"name\": " + JsonString(line.name) +
                       ", \"outcome\": " + JsonString(OutcomeWord(line.outcome));
    // "fields" is there for updates only, even when empty, and "reason" only when there is one, so
    // a script must not expect either key on each line.
    if (line.outcome == PreviewOutcome::Update) json += ", \"fields\": " + JsonArray(line.fields);
    if (!line.reason.empty()) json += ", \"reason\": " + JsonString(line.reason);
    return json + "}";
}

// {"lines": N, "create": n, ..., "invalid": n, "failed": n}: every outcome, zero or not.
std::string JsonCounts(const std::vector<const FilePreview*>& files) {
    int32_t lines = 0;
    int32_t failed = 0;
    for (const FilePreview* file : files) {
        lines += static_cast<int32_t>(file->lines.size());
        failed += file->Failures();
    }
    std::string json = "{\"lines\": " + std::to_string(lines);
    for (const PreviewOutcome outcome : kAllPreviewOutcomes) {
        int32_t count = 0;
        for (const FilePreview* file : files) count += file->Count(outcome);
        json += ", " + JsonString(OutcomeWord(outcome)) + ": " + std::to_string(count);
    }
    return json + ", \"failed\": " + std::to_string(failed) + "}";
}

}  // namespace

std::string PreviewText(const PreviewReport& report) {
    std::string text = "Preview of " + std::string(ActionCaption(report.action)) +
                       " on the target SAM database " + report.server + "\n";
    // Tests whether the length is known, not whether it is above zero: a minimum of 0 is printed,
    // and an unread one is left out.
    if (report.minPasswordLength) {
        text += "Minimum password length: " + std::to_string(*report.minPasswordLength) + "\n";
    }
    for (const std::string& note : report.notes) text += note + "\n";
    for (const FileKind kind : kAllFileKinds) {
        // The kind's number less one is its place in report.files, so the kinds must be numbered
        // from 1 without gaps, in step with that array. The other two loops over the kinds rely on
        // the same rule.
        const FilePreview& file = report.files[static_cast<std::size_t>(kind) - 1];
        if (file.fileName.empty()) continue;
        text += std::string(ContentsLabelOf(kind)) + " (" + file.fileName + ")\n";
        for (const PreviewLine& line : file.lines) text += TextLine(line);
        if (!file.repeated.empty()) text += "  Named on more than one line:\n";
        for (const RepeatedAccount& account : file.repeated) text += TextRepeat(account);
    }
    text += "Counts\n";
    // A second walk over the same files, so that the counts stand together below all the lines,
    // however long the listing is.
    for (const FileKind kind : kAllFileKinds) {
        const FilePreview& file = report.files[static_cast<std::size_t>(kind) - 1];
        if (file.fileName.empty()) continue;
        text += "  " + std::string(ContentsLabelOf(kind)) + ": " + TextCounts(file) + "\n";
    }
    const int32_t failures = report.Failures();
    text += failures == 0 ? "No line would fail.\n"
                          : std::to_string(failures) + " line(s) would fail.\n";
    if (!report.runStop.empty()) text += report.runStop + "\n";
    return text;
}

std::string PreviewJson(const PreviewReport& report) {
    // An unknown password length and an empty runStop are written as null, so these keys are
    // present in each report, whereas the text form leaves such lines out.
    std::string json = "{\"target\": " + JsonString(report.server) +
                       ", \"action\": " + JsonString(ActionWord(report.action)) +
                       ", \"minPasswordLength\": " +
                       (report.minPasswordLength ? std::to_string(*report.minPasswordLength)
                                                 : std::string("null")) +
                       ", \"notes\": " + JsonArray(report.notes) + ", \"runStop\": " +
                       (report.runStop.empty() ? std::string("null") : JsonString(report.runStop)) +
                       ", \"files\": [";
    // Holds pointers into `report`, which outlives them, for the totals at the end. It also shows
    // whether a file was written before this one and a comma is due; the loop index could not, as
    // kinds without a file are skipped.
    std::vector<const FilePreview*> named;
    for (const FileKind kind : kAllFileKinds) {
        const FilePreview& file = report.files[static_cast<std::size_t>(kind) - 1];
        if (file.fileName.empty()) continue;
        if (!named.empty()) json += ",";
        named.push_back(&file);
        json += "\n  {\"kind\": " + JsonString(JsonFileKey(kind)) +
                ", \"file\": " + JsonString(file.fileName) + ", \"lines\": [";
        for (std::size_t i = 0; i < file.lines.size(); ++i) {
            json += (i == 0 ? "\n    " : ",\n    ") + JsonLine(file.lines[i]);
        }
        json += "],\n   \"duplicates\": [";
        for (std::size_t i = 0; i < file.repeated.size(); ++i) {
            json += (i == 0 ? "" : ", ") + JsonRepeat(file.repeated[i]);
        }
        // A list of one file, so that a file's counts and the totals come from the same code and
        // have the same keys.
        json += "],\n   \"counts\": " + JsonCounts({&file}) + "}";
    }
    return json + "],\n \"counts\": " + JsonCounts(named) + "}\n";
}

// Shares no key with PreviewJson's object at the top level, so a script can tell the two apart by
// looking for "stopped".
std::string StoppedPreviewJson(const std::string& reason, int status,
                               const std::vector<std::string>& preprocessing) {
    return "{\"stopped\": " + JsonString(reason) + ", \"status\": " + std::to_string(status) +
           ", \"preprocessing\": " + JsonArray(preprocessing) + "}\n";
}

}  // namespace orvenda
