/*
 * Turns a message box into a prompt and a typed line back into one of its buttons. AnswerPrompt
 * and ParseAnswer both take the buttons from ButtonsOf, so what is offered is what is accepted.
 * ReadAnswerLine only fetches the line; its caller passes it to ParseAnswer.
 */
#include "program/batch/terminal_prompt.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

#include "platform/system/interrupt.h"
#include "program/datafiles/data_format.h"

namespace orvenda::batch {
namespace {

using platform::system::InputWait;
using platform::system::WaitForInputOrInterrupt;

struct Button {
    MessageAnswer answer;
    std::string_view name;
    std::string_view alias;  // the yes/no word that means the same, if any
};

std::vector<Button> ButtonsOf(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
            return {{MessageAnswer::Ok, "OK", "yes"}, {MessageAnswer::Cancel, "Cancel", "no"}};
        case MessageButtons::YesNo:
            return {{MessageAnswer::Yes, "Yes", ""}, {MessageAnswer::No, "No", ""}};
        case MessageButtons::Ok:
            break;
    }
    return {{MessageAnswer::Ok, "OK", ""}};
}

// An empty `word` matches nothing, which is how a button without an alias is kept from matching on
// it.
bool SameWord(std::string_view typed, std::string_view word) {
    return !word.empty() && typed.size() == word.size() &&
           std::equal(typed.begin(), typed.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// For "Cancel", both "cancel" and "C" match but "can" does not. substr(0, 1) is valid on an empty
// alias too, and SameWord then refuses it.
bool Names(std::string_view typed, std::string_view word) {
    return SameWord(typed, word) || SameWord(typed, word.substr(0, 1));
}

}  // namespace

std::string AnswerPrompt(const MessageBoxRequest& request) {
    std::string prompt;
    std::string_view defaultName;
    for (const Button& button : ButtonsOf(request.buttons)) {
        prompt.append(prompt.empty() ? "" : " or ").append(button.name);
        if (button.answer == request.defaultAnswer) defaultName = button.name;
    }
    return prompt.append(" [").append(defaultName).append("]: ");
}

std::optional<MessageAnswer> ParseAnswer(std::string_view typed, const MessageBoxRequest& request) {
    typed = TrimSpaces(typed);
    if (typed.empty()) return request.defaultAnswer;
    for (const Button& button : ButtonsOf(request.buttons)) {
        if (Names(typed, button.name) || Names(typed, button.alias)) return button.answer;
    }
    return std::nullopt;
}

LineRead ReadAnswerLine(int fd, std::string& line) {
    line.clear();
    while (true) {
        // Waiting again before each read lets a Ctrl-C through between two parts of a line; `line`
        // may then hold the part already read.
        if (WaitForInputOrInterrupt(fd) == InputWait::Interrupted) return LineRead::Interrupted;
        char buffer[256];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        // A last line without an LF still counts: "yes" and then the end gives Line. A read error
        // is treated as the end of input.
        if (count <= 0) return line.empty() ? LineRead::EndOfInput : LineRead::Line;
        line.append(buffer, static_cast<std::size_t>(count));
        if (const auto end = line.find('\n'); end != std::string::npos) {
            // Anything after the first LF in this read is dropped with it; a terminal in its usual
            // line mode hands over at most one line per read.
            line.erase(end);
            if (line.ends_with('\r')) line.pop_back();
            return LineRead::Line;
        }
    }
}

}  // namespace orvenda::batch
