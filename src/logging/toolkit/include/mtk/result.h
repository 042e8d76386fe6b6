// mtk::Error and mtk::Result: header-only value-or-status types that callers
// of the tool kit compile into themselves. A Result holds a value and a
// status code; a negative code is a failure and leaves the value empty.
// Not synchronised: one thread at a time per object.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

namespace mtk {

// A tool kit status code (MTK_E_* of mtk.h) thrown as an exception; it
// carries no message of its own.
class Error : public std::exception {
public:
    explicit Error(std::int32_t code = 0) noexcept : code_(code) {}
    ~Error() override = default;
    const char* what() const noexcept override { return std::exception::what(); }

    std::int32_t code() const noexcept { return code_; }
    bool failed() const noexcept { return code_ < 0; }

private:
    std::int32_t code_;
};

template <typename T, typename E = Error>
class ResultBase {
public:
    // Success (code 0) with a value.
    ResultBase(T value) : value_(std::move(value)), error_(0) {}
    // A status alone: a negative code is a failure with an empty value.
    ResultBase(E error) : value_(), error_(std::move(error)) {}
    virtual ~ResultBase() = default;

    ResultBase(const ResultBase&) = default;
    ResultBase(ResultBase&&) = default;
    ResultBase& operator=(const ResultBase&) = default;
    ResultBase& operator=(ResultBase&&) = default;

    bool ok() const noexcept { return error_.code() >= 0; }
    explicit operator bool() const noexcept { return ok(); }
    std::int32_t code() const noexcept { return error_.code(); }
    const E& error() const noexcept { return error_; }

    // The value on success; throws the held error on failure.
    const T& value() const& { check(); return value_; }
    T& value() & { check(); return value_; }
    T&& value() && { check(); return std::move(value_); }

private:
    void check() const {
        if (!ok()) throw error_;
    }

    T value_;
    E error_;
};

template <typename T, typename E = Error>
class Result : public ResultBase<T, E> {
public:
    using ResultBase<T, E>::ResultBase;
    ~Result() override = default;
};

}  // namespace mtk
