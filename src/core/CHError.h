#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

// The one error object of the system. Thrown by value, caught by reference; every handler on
// the way up appends "Class::Method" to the call stack and rethrows.
class CHError : public std::exception {
public:
    // Generic codes; an error made from code c carries MessageForCode(c).
    enum Code : int {
        kNoCode = 0,
        kAllocation = 1,
        kMathLibrary = 2,
        kNullInput = 3,
        kFileWrite = 4,
        kFileAppend = 5,
        kPulseTooLong = 6,
    };

    // From a message text; a null text leaves the message absent.
    explicit CHError(const char* message, const char* method = nullptr);
    explicit CHError(const std::string& message, const char* method = nullptr);
    // From a generic code; code 0 has no message.
    explicit CHError(int code, const char* method = nullptr);
    // A generic code with a more specific message than the code's own.
    CHError(int code, const std::string& message, const char* method);

    int GetCode() const { return m_code; }
    bool HasMessage() const { return m_message.has_value(); }
    // The message, or "" when absent.
    const std::string& GetMessage() const;
    bool HasCallStack() const { return m_callStack.has_value(); }
    // One line per annotating function, innermost first, each ending in '\n'; "" when absent.
    const std::string& GetCallStack() const;

    // Adds text and '\n' to the call stack; a null text changes nothing.
    void AppendToCallStack(const char* text);

    const char* what() const noexcept override;

    // What the error dialog lists: the message split at '\n' (or "No error information"), and
    // with details also a blank item, "Call stack:" and the call stack split the same way.
    std::vector<std::string> DialogLines(bool withDetails) const;

    // Writes the details file (time, message, call stack). Returns false, leaving any existing
    // file as it was, when the file cannot be written.
    bool WriteToFile(const std::string& path) const;
    // Writes "Error Details <n>.txt" into the current folder with the process-wide counter
    // (starting at 1), increments the counter and returns the file name.
    std::string WriteNextDetailsFile() const;

    static const char* MessageForCode(int code);

private:
    int m_code = kNoCode;
    std::optional<std::string> m_message;
    std::optional<std::string> m_callStack;
};
