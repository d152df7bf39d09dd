#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kit {

/// What went wrong, tagged with the subsystem it came from ("file", "plist", "jpeg", ...).
struct Error {
    std::string domain;
    std::string message;

    std::string describe() const { return domain + ": " + message; }
};

/// A value or the error that prevented it. Fallible operations return this instead of throwing.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_storage(std::move(value)) {}
    Result(Error error) : m_storage(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_storage); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(m_storage); }
    const T& value() const& { return std::get<T>(m_storage); }
    T&& value() && { return std::get<T>(std::move(m_storage)); }
    const Error& error() const { return std::get<Error>(m_storage); }

    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> m_storage;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

inline Error makeError(std::string domain, std::string message) {
    return Error{std::move(domain), std::move(message)};
}

namespace detail {
template <typename T> T valueOf(Result<T>&& result) {
    return std::move(result).value();
}
inline void valueOf(Result<void>&&) {}
} // namespace detail

} // namespace kit

/// Hands a failed Result's error back to the caller of the enclosing function, which must return a
/// Result; otherwise yields the value (nothing for Result<void>), so that call sites stay flat:
///     std::string folder = KIT_TRY(directory());
#define KIT_TRY(expression)                                                                                  \
    ({                                                                                                       \
        auto kitTried = (expression);                                                                        \
        if (!kitTried)                                                                                       \
            return kitTried.error();                                                                         \
        kit::detail::valueOf(std::move(kitTried));                                                           \
    })
