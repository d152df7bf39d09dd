#pragma once

#include "kit/foundation/Files.h"
#include "kit/foundation/Result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kit {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue>;

/// A point in time as property lists store it: seconds since 2001-01-01 00:00:00 UTC.
struct PlistDate {
    double secondsSince2001 = 0;
    bool operator==(const PlistDate&) const = default;
};

/// One property-list value: null, boolean, integer, real, string, data, date, array or dictionary.
/// The typed accessors answer nothing (nullptr or nullopt) for a value of another type, so that
/// readers of stored files check every key's type instead of trusting it.
class PlistValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, PlistDate,
                                 PlistArray, PlistDictionary>;

    PlistValue() = default;
    PlistValue(bool value) : m_storage(value) {}
    PlistValue(int value) : m_storage(std::int64_t(value)) {}
    PlistValue(std::int64_t value) : m_storage(value) {}
    PlistValue(double value) : m_storage(value) {}
    PlistValue(const char* value) : m_storage(std::string(value)) {}
    PlistValue(std::string value) : m_storage(std::move(value)) {}
    PlistValue(Bytes value) : m_storage(std::move(value)) {}
    PlistValue(PlistDate value) : m_storage(value) {}
    PlistValue(PlistArray value) : m_storage(std::move(value)) {}
    PlistValue(PlistDictionary value) : m_storage(std::move(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_storage); }

    /// A boolean, or an integer read as a flag (nonzero is true), since flags are also stored as 0 and 1.
    std::optional<bool> asBool() const;
    /// An integer, or a real with no fractional part that fits.
    std::optional<std::int64_t> asInteger() const;
    /// A real, or an integer converted.
    std::optional<double> asReal() const;
    const std::string* asString() const { return std::get_if<std::string>(&m_storage); }
    const Bytes* asData() const { return std::get_if<Bytes>(&m_storage); }
    const PlistDate* asDate() const { return std::get_if<PlistDate>(&m_storage); }
    const PlistArray* asArray() const { return std::get_if<PlistArray>(&m_storage); }
    const PlistDictionary* asDictionary() const { return std::get_if<PlistDictionary>(&m_storage); }
    PlistDictionary* asDictionary() { return std::get_if<PlistDictionary>(&m_storage); }

    /// The value under key when this is a dictionary that has it, else nullptr.
    const PlistValue* find(const std::string& key) const;

    const Storage& storage() const { return m_storage; }
    bool operator==(const PlistValue&) const = default;

private:
    Storage m_storage;
};

enum class PlistFormat { binary, xml };

/// Parses binary or XML property-list bytes. Hostile input (cycles, nesting deeper than 256
/// containers, more than 64 MB, text that is not UTF-8, more than four million values in XML, more
/// than 262 144 values or 64 MB of text and data in a binary list once every shared value is counted
/// each time it is referred to) is refused with an error, never a crash.
Result<PlistValue> parsePropertyList(const std::uint8_t* data, std::size_t size);
Result<PlistValue> parsePropertyList(const Bytes& bytes);

/// Fails for a null value anywhere inside, since property lists have none. XML keeps dates to the
/// whole second.
Result<Bytes> serializePropertyList(const PlistValue& value, PlistFormat format);

Result<PlistValue> readPropertyListFile(const std::string& path);

/// Serializes and writes atomically (see writeFileAtomically).
Result<void> writePropertyListFile(const std::string& path, const PlistValue& value, PlistFormat format,
                                   mode_t mode = 0644);

} // namespace kit
