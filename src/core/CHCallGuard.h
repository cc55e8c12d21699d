#pragma once

#include "core/CHError.h"

#include <new>
#include <stdexcept>
#include <utility>

// Runs body and, when a CHError leaves it, appends name ("Class::Method") to its call stack.
// A std::bad_alloc from an inline allocation, and a std::length_error from a container asked
// for more than it can ever hold, become the allocation error (code 1) under name.
template <typename Body> decltype(auto) CHCallGuard(const char* name, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (CHError& e) {
        e.AppendToCallStack(name);
        throw;
    } catch (const std::bad_alloc&) {
        throw CHError(CHError::kAllocation, name);
    } catch (const std::length_error&) {
        throw CHError(CHError::kAllocation, name);
    }
}
