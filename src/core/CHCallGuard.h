#pragma once

#include "core/CHError.h"

#include <exception>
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

// For the outermost handler of a thread, inside catch (...): the exception being handled as a
// CHError with name appended, so that nothing thrown in a worker ends the program. A CHError
// keeps its message, running out of memory is the allocation error (code 1), another standard
// exception keeps its text, and anything else is "Unknown error.".
inline CHError CHCurrentError(const char* name) {
    try {
        throw;
    } catch (CHError& e) {
        e.AppendToCallStack(name);
        return e;
    } catch (const std::bad_alloc&) {
        return CHError(CHError::kAllocation, name);
    } catch (const std::length_error&) {
        return CHError(CHError::kAllocation, name);
    } catch (const std::exception& e) {
        return CHError(e.what(), name);
    } catch (...) {
        return CHError("Unknown error.", name);
    }
}
