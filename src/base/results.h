// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shapes every routine's result takes, so a reader asks each the same way:
//
// - A command (what a user asked for) returns an enum `…Outcome`.
// - An operation that can fail for a reason the user reads (a load, a save,
//   a print, a file written) returns Result<Status>: its status, Ok first,
//   and the reason in the user's words. One that also hands back what it made
//   derives from it (the made part means something only when ok()).
// - A query whose answer may be missing for a reason returns Expected<T, E>:
//   the value, or the reason (text, or a status when callers tell them apart).
// - A query whose answer may simply be missing returns std::optional<T>.
#include <QString>
#include <utility>
#include <variant>

// The status of a Result that only says whether it worked.
enum class BasicStatus { Ok, Failed };

template <class Status = BasicStatus>
struct [[nodiscard]] Result {
    Status status = Status::Ok;
    QString reason;   // why not, in words the user can read (where the operation has them); empty when ok
    bool ok() const { return status == Status::Ok; }
    explicit operator bool() const { return ok(); }
};

// The error side of an Expected, as std::unexpected is of std::expected.
template <class E>
struct Unexpected {
    E error;
};
template <class E>
Unexpected(E) -> Unexpected<E>;

// A value or why there is none; std::expected's names, so it can become one.
template <class T, class E = QString>
class [[nodiscard]] Expected {
public:
    Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    template <class F>
    Expected(Unexpected<F> e) : v_(std::in_place_index<1>, std::move(e.error))
    {
    }

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    // Only with a value (std::bad_variant_access otherwise).
    const T& value() const& { return std::get<0>(v_); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    // Only without a value.
    const E& error() const { return std::get<1>(v_); }

private:
    std::variant<T, E> v_;
};
