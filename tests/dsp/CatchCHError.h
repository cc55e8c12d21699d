#pragma once

#include "core/CHError.h"

#include <gtest/gtest.h>

// Runs f and returns the CHError it throws; records a test failure when it throws none.
template <typename F> CHError CatchCHError(F&& f) {
    try {
        f();
    } catch (const CHError& e) {
        return e;
    }
    ADD_FAILURE() << "expected a CHError";
    return CHError("no error");
}
