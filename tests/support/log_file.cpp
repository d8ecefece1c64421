/*
 * Reads run logs and builds the text to compare them with. MaskedLog hides the times, and the
 * header and line builders produce the same layout, so an expected log can be joined together from
 * them. FailedLinesOfLog works on a log's text instead and extracts line numbers.
 */
#include "tests/support/log_file.h"

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace orvenda::testing {
namespace {
// 6 characters and 8 spaces make 14, the same as hh:mm:ss and 6 spaces, so masking does not shift
// the text.
constexpr std::string_view kTimeMask = "[time]        ";  // as wide as the first column
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string MaskedLog(const std::string& path) {
    // Tests run in the C locale, whose time of day is hh:mm:ss.
    static const std::regex timeColumn(R"(^\d\d:\d\d:\d\d {6}(?=\S))");
    const std::string content = ReadFileBytes(path);
    std::string masked;
    std::size_t start = 0;
    while (start < content.size()) {
        auto end = content.find("\r\n", start);
        // The CRLF stays with its line; a last line without one runs to the end of the content.
        end = end == std::string::npos ? content.size() : end + 2;
        std::string line = content.substr(start, end - start);
        if (std::regex_search(line, timeColumn)) {
            line.replace(0, kTimeMask.size(), kTimeMask);
        }
        masked += line;
        start = end;
    }
    return masked;
}

std::string LogHeader() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64];
    std::strftime(date, sizeof date, "%d-%B-%Y", &local);
    const std::string rule(25, '_');
    return rule + "mordanix Orvenda Log : " + date + rule + "\r\n\r\n";
}

std::string TimedLine(std::string_view text) {
    return std::string(kTimeMask) + std::string(text) + "\r\n";
}

std::string IndentedLine(std::string_view text) {
    return std::string(14, ' ') + std::string(text) + "\r\n";
}

std::map<std::string, std::set<int32_t>> FailedLinesOfLog(const std::string& log) {
    static const std::regex loading(R"(^\S+\s+Loading (.*)$)");
    static const std::regex failed(R"(^\S+\s+Line (\d+): |occurred on line (\d+)$)");
    std::map<std::string, std::set<int32_t>> lines;
    std::string file;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // getline leaves the CR of a CRLF in place, which would keep the patterns from matching up
        // to the end of the line.
        if (line.ends_with('\r')) line.pop_back();
        std::smatch match;
        if (std::regex_search(line, match, loading)) {
            file = match[1];
        } else if (std::regex_search(line, match, failed)) {
            lines[file].insert(std::stoi(match[match[1].matched ? 1 : 2]));
        }
    }
    return lines;
}

}  // namespace orvenda::testing
