#pragma once

// Every export runs its body through ReturnStatus, so that no exception ever crosses the C
// interface: each becomes the status that says what went wrong. Each call starts with no
// explanation of a failure, so that GetLastProblem tells only about this one.

#include <cstdint>
#include <exception>
#include <new>

#include "platform/netapi/diagnostics.h"
#include "platform/netapi/netapi.h"

namespace halvern {

// A pointer argument that must not be null was null.
class NullArgument : public std::exception {
  public:
    const char* what() const noexcept override { return "a required argument is null"; }
};

// A text argument, a record field or a path made from them is longer than the 255 characters
// the platform takes.
class TextTooLong : public std::exception {
  public:
    const char* what() const noexcept override { return "a text is longer than 255 characters"; }
};

// The object a required pointer argument points to.
template <typename T>
T& Required(T* argument) {
    if (argument == nullptr) throw NullArgument();
    return *argument;
}

template <typename Body>
int32_t ReturnStatus(Body&& body) noexcept {
    netapi::ForgetReportedProblems();
    try {
        return static_cast<int32_t>(body());
    } catch (const NullArgument&) {
        return static_cast<int32_t>(netapi::ERROR_INVALID_PARAMETER);
    } catch (const TextTooLong&) {
        return static_cast<int32_t>(netapi::ERROR_BUFFER_OVERFLOW);
    } catch (const std::bad_alloc&) {
        return static_cast<int32_t>(netapi::ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        return static_cast<int32_t>(netapi::ERROR_INTERNAL_ERROR);
    }
}

}  // namespace halvern
