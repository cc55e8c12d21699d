#pragma once

#include "core/CHError.h"

#include <new>
#include <utility>

// Runs body and, when a CHError leaves it, appends name ("Class::Method") to its call stack.
// A std::bad_alloc from an inline allocation becomes the allocation error (code 1) under name.
template <typename Body> decltype(auto) CHCallGuard(const char* name, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (CHError& e) {
        e.AppendToCallStack(name);
        throw;
    } catch (const std::bad_alloc&) {
        throw CHError(CHError::kAllocation, name);
    }
}
