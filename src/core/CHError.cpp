/*
 * Defines the single exception type that travels up through handlers. Each constructor stores an
 * optional message, taken from text or from a code's fixed text, and starts the call stack with
 * the throwing method's name. Handlers then add their own names with AppendToCallStack before
 * rethrowing. Message and call stack are kept as optionals, so "absent" differs from "empty".
 * DialogLines and WriteToFile render both for the dialog or a details file, and
 * WriteNextDetailsFile names those files from a process-wide atomic counter.
 */
#include "core/CHError.h"

#include "core/CHFileUtils.h"
#include "core/CHNumberText.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// fetch_add returns the value before the increment, so the first file is numbered 1 and concurrent
// callers get distinct numbers.
std::atomic<int> g_detailsFileCounter{1};
// Static storage lets the getters return a reference that stays valid when the optional is absent.
const std::string kEmpty;

// Every '\n' ends an item, and the text after the last one is pushed as well: "a\nb\n" gives "a",
// "b" and a final "". A call stack always ends in '\n', so its split ends with an empty item.
void AppendSplitLines(std::vector<std::string>& lines, const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string FormatTimeLine() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Milliseconds within the current second, added to tm_sec below: second 7 with 42 ms prints as
    // "7.042".
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char line[96];
    // Fields are unpadded, day before month, so a minute of 5 prints as "5".
    std::snprintf(line, sizeof line, "Time: %d-%d-%d %d:%d:", utc.tm_mday, utc.tm_mon + 1,
                  utc.tm_year + 1900, utc.tm_hour, utc.tm_min);
    // Seconds with a decimal point whatever locale the application runs in.
    return line + CHNumberText::Fixed(utc.tm_sec + static_cast<double>(millis) / 1000.0, 3) + "\n";
}

} // namespace

// A null message leaves m_message absent, so what() and GetMessage give "".
CHError::CHError(const char* message, const char* method) {
    if (message) m_message = message;
    AppendToCallStack(method);
}

CHError::CHError(const std::string& message, const char* method) : m_message(message) {
    AppendToCallStack(method);
}

CHError::CHError(int code, const char* method) : m_code(code) {
    // kNoCode yields nullptr and leaves the message absent; any unlisted code gets "Unknown
    // error.".
    if (const char* text = MessageForCode(code)) m_message = text;
    AppendToCallStack(method);
}

CHError::CHError(int code, const std::string& message, const char* method)
    : m_code(code), m_message(message) {
    AppendToCallStack(method);
}

const char* CHError::MessageForCode(int code) {
    switch (code) {
    case kNoCode:
        return nullptr;
    case kAllocation:
        return "Error allocating memory.";
    case kMathLibrary:
        return "Error in Intel math library routine.";
    case kNullInput:
        return "Null pointer to input data.";
    case kFileWrite:
        return "Error while writing to a file.";
    case kFileAppend:
        return "Error while appending to a file.";
    case kPulseTooLong:
        return "The number of points in the pulse exceeds the maximum allowed.";
    default:
        return "Unknown error.";
    }
}

const std::string& CHError::GetMessage() const {
    return m_message ? *m_message : kEmpty;
}

const std::string& CHError::GetCallStack() const {
    return m_callStack ? *m_callStack : kEmpty;
}

void CHError::AppendToCallStack(const char* text) {
    if (!text) return;
    try {
        // The stack is extended on a copy and assigned only at the end, so a failed allocation
        // leaves the existing stack unchanged.
        std::string extended = m_callStack.value_or(std::string());
        extended += text;
        extended += '\n';
        m_callStack = std::move(extended);
    } catch (const std::bad_alloc&) {
        // An error that cannot grow its call stack is still worth reporting as it is.
    }
}

const char* CHError::what() const noexcept {
    // The pointer stays valid while the error lives and its message is not replaced.
    return GetMessage().c_str();
}

std::vector<std::string> CHError::DialogLines(bool withDetails) const {
    std::vector<std::string> lines;
    if (m_message)
        AppendSplitLines(lines, *m_message);
    else
        lines.emplace_back("No error information");
    // The call-stack section appears only when details are asked for and a stack exists.
    if (withDetails && m_callStack) {
        lines.emplace_back(" ");
        lines.emplace_back("Call stack:");
        AppendSplitLines(lines, *m_callStack);
    }
    return lines;
}

bool CHError::WriteToFile(const std::string& path) const {
    std::string text = FormatTimeLine();
    // Absent parts are written as "None specified"; a present call stack already ends in '\n', so
    // the trailing newlines add blank lines after it.
    text += "Error: " + (m_message ? *m_message : std::string("None specified")) + "\n";
    text +=
        "Call Stack: " + (m_callStack ? *m_callStack : std::string("None specified")) + "\n\n\n";
    return static_cast<bool>(CHFileUtils::ReplaceFileContents(path, text));
}

std::string CHError::WriteNextDetailsFile() const {
    // The counter advances and the name is returned whatever WriteToFile reports; the name is
    // relative, so it lands in the current working directory.
    const int number = g_detailsFileCounter.fetch_add(1);
    const std::string name = "Error Details " + std::to_string(number) + ".txt";
    WriteToFile(name);
    return name;
}
