#pragma once

#include "core/CHError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Runs body and returns the CHError it throws; records a test failure when it throws none.
template <typename Body> CHError CatchCHError(Body&& body) {
    try {
        body();
    } catch (const CHError& e) {
        return e;
    }
    ADD_FAILURE() << "expected a CHError";
    return CHError("no error");
}

// Expects body to throw a CHError with message and, when callStack is given, that call stack
// ("Class::Method\n" lines). Returns the error for further checks.
template <typename Body>
CHError ExpectCHError(Body&& body, const std::string& message,
                      const std::optional<std::string>& callStack = std::nullopt) {
    const CHError error = CatchCHError(body);
    EXPECT_EQ(error.GetMessage(), message);
    if (callStack) {
        EXPECT_EQ(error.GetCallStack(), *callStack) << message;
    }
    return error;
}

// "message|call stack" of the CHError body throws, or "no error": for tables of expected errors.
template <typename Body> std::string ErrorText(Body&& body) {
    try {
        body();
    } catch (const CHError& e) {
        return e.GetMessage() + "|" + e.GetCallStack();
    }
    return "no error";
}
