// Errors are values: every fallible operation returns Result<T>, which holds either the value or an
// Error with a readable message. Nothing throws across module boundaries; code that calls a library
// which throws catches inside the one wrapper that calls it.
#pragma once

#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace corvalith {

class Error {
  public:
    explicit Error(std::string message) : message_(std::move(message)) {}

    // An error with a cause reads "<message>: <cause>".
    Error(std::string message, const Error& cause)
        : message_(std::move(message) + ": " + cause.message()) {}

    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

template <typename T = void>
using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(std::string message) {
    return tl::unexpected<Error>(Error(std::move(message)));
}

inline tl::unexpected<Error> fail(Error error) {
    return tl::unexpected<Error>(std::move(error));
}

inline Result<> ok() {
    return {};
}

}  // namespace corvalith

#define CORVALITH_CONCAT_INNER(a, b) a##b
#define CORVALITH_CONCAT(a, b) CORVALITH_CONCAT_INNER(a, b)

// TRY(expr): evaluate a Result; on error return it from the enclosing function.
#define TRY(expr)                                                                                \
    do {                                                                                         \
        auto&& CORVALITH_CONCAT(try_result_, __LINE__) = (expr);                                 \
        if (!CORVALITH_CONCAT(try_result_, __LINE__))                                            \
            return ::tl::unexpected(std::move(CORVALITH_CONCAT(try_result_, __LINE__)).error()); \
    } while (0)

// TRY_ASSIGN(var, expr): declare `var` from a Result's value, or return its error.
#define TRY_ASSIGN(var, expr)                                                               \
    auto CORVALITH_CONCAT(try_value_, __LINE__) = (expr);                                   \
    if (!CORVALITH_CONCAT(try_value_, __LINE__))                                            \
        return ::tl::unexpected(std::move(CORVALITH_CONCAT(try_value_, __LINE__)).error()); \
    var = std::move(*CORVALITH_CONCAT(try_value_, __LINE__))
