#include "kit/foundation/PropertyList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <plist/plist.h>
#include <string_view>

namespace kit {

namespace {

constexpr std::size_t kMaxInputBytes = std::size_t(64) << 20;
/// Arrays and dictionaries inside one another; far beyond any file we write.
constexpr std::size_t kMaxNesting = 256;
/// Elements of an XML list; its text holds each value once, so its size bounds what it becomes.
constexpr std::uint64_t kMaxValues = std::uint64_t(1) << 22;
/// A binary list can refer to one object many times, so a file of a hundred bytes can stand for
/// millions of values once libplist copies every reference out. Records are small: the largest, an
/// album, holds one string per item ID, and an item with its presets a few thousand values at most
/// (a curve has at most 256 points). This is thirteen times an album of 20 000 photos; reading that
/// many values takes about 40 MB and 60 ms, where the old bound let 126 bytes take 500 MB and a second.
constexpr std::uint64_t kMaxBinaryValues = std::uint64_t(1) << 18;
/// The same for text and data, counting each copy: no record holds more than the largest file read.
constexpr std::uint64_t kMaxExpandedBytes = kMaxInputBytes;

Error plistError(std::string message) {
    return makeError("plist", std::move(message));
}

struct NodeDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

template <typename... Visitors> struct Overloaded : Visitors... { using Visitors::operator()...; };
template <typename... Visitors> Overloaded(Visitors...) -> Overloaded<Visitors...>;

std::uint64_t readBigEndian(const std::uint8_t* bytes, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

bool isValidText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto lead = std::uint8_t(text[i]);
        if (lead == 0)
            return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || i + length > text.size())
            return false;
        char32_t code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = std::uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// libplist 2.2 hands dates out only as 32-bit seconds plus unsigned microseconds, which loses the
// sign of a fraction and every date outside 1933-2069, although it keeps and writes a full double.
// Dates therefore cross over as a one-object binary property list, whose layout is fixed: the
// header, the date object (marker 0x33, big-endian double), a one-entry offset table, the trailer.
constexpr std::size_t kDateObjectOffset = 8;
constexpr std::uint8_t kDateMarker = 0x33;

Node makeDateNode(double seconds) {
    Bytes document = {'b', 'p', 'l', 'i', 's', 't', '0', '0', kDateMarker};
    auto bits = std::bit_cast<std::uint64_t>(seconds);
    for (int shift = 56; shift >= 0; shift -= 8)
        document.push_back(std::uint8_t(bits >> shift));
    std::size_t offsetTable = document.size();
    document.push_back(kDateObjectOffset);
    document.resize(document.size() + 32, 0);
    std::uint8_t* trailer = document.data() + document.size() - 32;
    trailer[6] = 1;  // width of an offset
    trailer[7] = 1;  // width of an object reference
    trailer[15] = 1; // number of objects; the top object is 0
    trailer[31] = std::uint8_t(offsetTable);
    plist_t node = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(document.data()), std::uint32_t(document.size()), &node);
    return Node(node);
}

std::optional<double> dateSeconds(plist_t node) {
    char* document = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node, &document, &length);
    std::optional<double> seconds;
    auto bytes = reinterpret_cast<const std::uint8_t*>(document);
    if (bytes && length >= kDateObjectOffset + 9 && bytes[kDateObjectOffset] == kDateMarker)
        seconds = std::bit_cast<double>(readBigEndian(bytes + kDateObjectOffset + 1, 8));
    plist_to_bin_free(document);
    return seconds;
}

// libplist 2.2 follows the references of a binary list recursively and copies an object each
// time it is referred to, so a hostile file overflows its stack (deep chains) or expands into
// billions of values (objects referring to one another many times); it also aborts on a key that
// holds a NUL character. This walks the object graph first, without recursion, and refuses all of
// these. It accepts only the plain layout every writer produces, so that libplist cannot read
// anything it did not check.
class BinaryStructure {
public:
    BinaryStructure(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    Result<void> check() {
        if (auto trailer = readTrailer(); !trailer)
            return trailer;
        return walk();
    }

private:
    enum class Visit : std::uint8_t { unseen, open, done };
    struct Object {
        std::uint8_t kind = 0;
        std::uint64_t count = 0;    // elements, entries, bytes or UTF-16 units, depending on the kind
        std::uint64_t position = 0; // where the references or the bytes begin
        std::uint64_t payload = 0;  // bytes of text or data
        std::vector<std::uint64_t> children;
    };
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::uint64_t payload;
        std::size_t next = 0;
    };

    static constexpr std::uint8_t kData = 0x4, kAscii = 0x5, kUtf16 = 0x6, kArray = 0xA, kSet = 0xC,
                                  kDictionary = 0xD;

    // The format lets offsets and references take from one to eight bytes; libplist 2.2 writes three
    // for lists over 64 KB or 65 536 objects, so an album of a few thousand photos has them.
    static bool isValidWidth(std::size_t width) { return width >= 1 && width <= 8; }

    Result<void> readTrailer() {
        if (m_size < 8 + 32)
            return plistError("the binary property list is truncated");
        const std::uint8_t* trailer = m_data + m_size - 32;
        m_offsetWidth = trailer[6];
        m_referenceWidth = trailer[7];
        m_objectCount = readBigEndian(trailer + 8, 8);
        m_topObject = readBigEndian(trailer + 16, 8);
        m_tableOffset = readBigEndian(trailer + 24, 8);
        std::uint64_t tableSpace = m_size - 32;
        bool tableFits =
            m_tableOffset >= 8 && m_tableOffset <= tableSpace && m_objectCount > 0 &&
            m_objectCount <= (tableSpace - m_tableOffset) / std::max<std::size_t>(m_offsetWidth, 1);
        if (!isValidWidth(m_offsetWidth) || !isValidWidth(m_referenceWidth) || !tableFits ||
            m_topObject >= m_objectCount)
            return plistError("the binary property list has a damaged trailer");
        if (m_objectCount > kMaxBinaryValues)
            return plistError("the property list holds too many values");
        return {};
    }

    // The marker and length of an object, its text or data, and what it refers to: the elements of
    // an array or set, the keys and values of a dictionary.
    Result<Object> read(std::uint64_t index) const {
        std::uint64_t offset = readBigEndian(m_data + m_tableOffset + index * m_offsetWidth, m_offsetWidth);
        if (offset < 8 || offset >= m_tableOffset)
            return plistError("an object of the binary property list lies outside it");
        Object object;
        std::uint8_t marker = m_data[offset];
        object.kind = marker >> 4;
        object.position = offset + 1;
        bool counted = object.kind == kData || object.kind == kAscii || object.kind == kUtf16 ||
                       object.kind == kArray || object.kind == kSet || object.kind == kDictionary;
        if (!counted)
            return object;
        object.count = marker & 0x0F;
        if (object.count == 0x0F) {
            std::uint8_t lengthMarker = object.position < m_tableOffset ? m_data[object.position] : 0;
            std::size_t width = std::size_t(1) << (lengthMarker & 0x0F);
            if ((lengthMarker & 0xF0) != 0x10 || width > 8 || object.position + 1 + width > m_tableOffset)
                return plistError("an object of the binary property list has a damaged length");
            object.count = readBigEndian(m_data + object.position + 1, width);
            object.position += 1 + width;
        }
        std::uint64_t unit = object.kind == kUtf16        ? 2
                             : object.kind == kDictionary ? 2 * m_referenceWidth
                             : object.kind >= kArray      ? m_referenceWidth
                                                          : 1;
        if (object.count > (m_tableOffset - object.position) / unit)
            return plistError("an object of the binary property list runs past its end");
        if (object.kind < kArray) {
            object.payload = object.count * unit;
            return object;
        }
        object.children.resize(object.kind == kDictionary ? 2 * object.count : object.count);
        std::uint64_t position = object.position;
        for (auto& child : object.children) {
            child = readBigEndian(m_data + position, m_referenceWidth);
            position += m_referenceWidth;
            if (child >= m_objectCount)
                return plistError("the binary property list refers to a missing object");
        }
        return object;
    }

    Result<void> checkKey(std::uint64_t index) {
        if (m_checkedKeys[index])
            return {};
        auto key = read(index);
        if (!key)
            return key.error();
        const Object& text = key.value();
        if (text.kind != kAscii && text.kind != kUtf16)
            return plistError("a dictionary key of the binary property list is not a string");
        const std::uint8_t* bytes = m_data + text.position;
        for (std::uint64_t i = 0; i < text.payload; i += text.kind == kUtf16 ? 2 : 1) {
            if (bytes[i] == 0 && (text.kind == kAscii || bytes[i + 1] == 0))
                return plistError("a dictionary key of the binary property list holds a NUL character");
        }
        m_checkedKeys[index] = true;
        return {};
    }

    Result<void> push(std::uint64_t index) {
        if (m_stack.size() > kMaxNesting)
            return plistError("the property list is nested too deeply");
        auto object = read(index);
        if (!object)
            return object.error();
        if (object.value().kind == kDictionary) {
            for (std::uint64_t i = 0; i < object.value().count; ++i)
                if (auto key = checkKey(object.value().children[i]); !key)
                    return key;
        }
        m_visits[index] = Visit::open;
        m_stack.push_back({index, std::move(object.value().children), object.value().payload});
        return {};
    }

    Result<void> walk() {
        m_visits.assign(m_objectCount, Visit::unseen);
        m_checkedKeys.assign(m_objectCount, false);
        m_heights.assign(m_objectCount, 0);
        m_values.assign(m_objectCount, 0);
        m_bytes.assign(m_objectCount, 0);
        if (auto pushed = push(m_topObject); !pushed)
            return pushed;
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.next < frame.children.size()) {
                std::uint64_t child = frame.children[frame.next++];
                if (m_visits[child] == Visit::open)
                    return plistError("the binary property list contains itself");
                if (m_visits[child] == Visit::unseen)
                    if (auto pushed = push(child); !pushed)
                        return pushed;
                continue;
            }
            if (auto finished = finish(frame); !finished)
                return finished;
            m_stack.pop_back();
        }
        return {};
    }

    // Records how deep the object nests and how much it becomes once every reference is copied out.
    Result<void> finish(const Frame& frame) {
        std::size_t height = 0;
        std::uint64_t values = 1;
        std::uint64_t bytes = frame.payload;
        for (std::uint64_t child : frame.children) {
            height = std::max<std::size_t>(height, m_heights[child]);
            values += m_values[child];
            bytes += m_bytes[child];
            if (values > kMaxBinaryValues)
                return plistError("the property list holds too many values: more than " +
                                  std::to_string(kMaxBinaryValues) + " once shared ones are copied out");
            if (bytes > kMaxExpandedBytes)
                return plistError("the property list holds too many values: more than " +
                                  std::to_string(kMaxExpandedBytes >> 20) +
                                  " MB of text and data once shared ones are copied out");
        }
        if (!frame.children.empty() && ++height > kMaxNesting)
            return plistError("the property list is nested too deeply");
        m_heights[frame.object] = std::uint16_t(height);
        m_values[frame.object] = std::uint32_t(values);
        m_bytes[frame.object] = std::uint32_t(bytes);
        m_visits[frame.object] = Visit::done;
        return {};
    }

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_offsetWidth = 0;
    std::size_t m_referenceWidth = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_topObject = 0;
    std::uint64_t m_tableOffset = 0;
    std::vector<Visit> m_visits;
    std::vector<bool> m_checkedKeys;
    std::vector<std::uint16_t> m_heights;
    std::vector<std::uint32_t> m_values;
    std::vector<std::uint32_t> m_bytes;
    std::vector<Frame> m_stack;
};

// libplist 2.2 parses XML without recursion but frees its tree recursively, also when it gives up
// half-way, so deep nesting must be refused before it sees the bytes. Every element counts towards
// the depth whatever its name; where this scan and libplist could read a tag differently (a '<'
// inside a tag, an internal DTD subset) the input is refused rather than guessed at.
Result<void> checkXmlStructure(std::string_view text) {
    constexpr std::size_t kMaxElementDepth = kMaxNesting + 2; // <plist> and a leaf element
    std::size_t depth = 0;
    std::uint64_t elements = 0;
    std::size_t at = 0;
    auto skipPast = [&](std::size_t from, std::string_view end) {
        std::size_t found = text.find(end, from);
        return found == std::string_view::npos ? found : found + end.size();
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        std::string_view tag = text.substr(at);
        if (tag.starts_with("<!--")) {
            at = skipPast(at + 4, "-->");
            continue;
        }
        if (tag.starts_with("<![CDATA[")) {
            at = skipPast(at + 9, "]]>");
            continue;
        }
        bool inQuotes = false;
        std::size_t end = at + 1;
        for (; end < text.size() && (inQuotes || text[end] != '>'); ++end) {
            if (text[end] == '"')
                inQuotes = !inQuotes;
            else if (text[end] == '<' || (text[end] == '[' && tag.starts_with("<!")))
                return plistError("the XML property list has a malformed tag");
        }
        if (end >= text.size())
            break;
        bool opens = tag[1] != '/' && tag[1] != '?' && tag[1] != '!' && text[end - 1] != '/';
        if (tag[1] == '/' && depth > 0)
            --depth;
        if (opens && ++depth > kMaxElementDepth)
            return plistError("the property list is nested too deeply");
        if (tag[1] != '/' && ++elements > kMaxValues)
            return plistError("the property list holds too many values");
        at = end + 1;
    }
    return {};
}

Result<PlistValue> makeValue(plist_t node, std::size_t depth);

Result<PlistValue> makeArray(plist_t node, std::size_t depth) {
    PlistArray array;
    array.reserve(plist_array_get_size(node));
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(node, &iterator);
    std::unique_ptr<void, decltype(&std::free)> release(iterator, &std::free);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(node, iterator, &item);
        if (!item)
            break;
        auto value = makeValue(item, depth + 1);
        if (!value)
            return value;
        array.push_back(std::move(value).value());
    }
    return PlistValue(std::move(array));
}

Result<PlistValue> makeDictionary(plist_t node, std::size_t depth) {
    PlistDictionary dictionary;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    std::unique_ptr<void, decltype(&std::free)> release(iterator, &std::free);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        std::unique_ptr<char, decltype(&std::free)> releaseKey(key, &std::free);
        if (!item)
            break;
        if (!key || !isValidText(key))
            return plistError("a dictionary key is not valid UTF-8 text");
        auto value = makeValue(item, depth + 1);
        if (!value)
            return value;
        dictionary.insert_or_assign(key, std::move(value).value());
    }
    return PlistValue(std::move(dictionary));
}

Result<PlistValue> makeValue(plist_t node, std::size_t depth) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PlistValue(value != 0);
    }
    case PLIST_UINT: {
        // libplist 2.2 keeps every integer in 64 bits; negative ones come back as their two's complement.
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return PlistValue(std::int64_t(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PlistValue(value);
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (!text || !isValidText(std::string_view(text, length)))
            return plistError("a string is not valid UTF-8 text");
        return PlistValue(std::string(text, length));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        auto bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
        return PlistValue(bytes ? Bytes(bytes, bytes + length) : Bytes());
    }
    case PLIST_DATE: {
        auto seconds = dateSeconds(node);
        if (!seconds)
            return plistError("a date cannot be read");
        return PlistValue(PlistDate{*seconds});
    }
    case PLIST_ARRAY:
    case PLIST_DICT:
        if (depth >= kMaxNesting)
            return plistError("the property list is nested too deeply");
        return plist_get_node_type(node) == PLIST_ARRAY ? makeArray(node, depth)
                                                        : makeDictionary(node, depth);
    default:
        return plistError("the property list holds a value of an unsupported type");
    }
}

Result<Node> makeNode(const PlistValue& value, std::size_t depth);

Result<Node> makeContainerNode(const PlistValue& value, std::size_t depth) {
    if (depth >= kMaxNesting)
        return plistError("the value is nested too deeply to be stored");
    if (auto* array = value.asArray()) {
        Node node(plist_new_array());
        for (const auto& item : *array) {
            auto child = makeNode(item, depth + 1);
            if (!child)
                return child;
            plist_array_append_item(node.get(), child.value().release());
        }
        return node;
    }
    Node node(plist_new_dict());
    for (const auto& [key, item] : *value.asDictionary()) {
        if (!isValidText(key))
            return plistError("the dictionary key '" + key + "' is not valid UTF-8 text");
        auto child = makeNode(item, depth + 1);
        if (!child)
            return child;
        plist_dict_set_item(node.get(), key.c_str(), child.value().release());
    }
    return node;
}

Result<Node> makeNode(const PlistValue& value, std::size_t depth) {
    return std::visit(
        Overloaded{
            [](std::monostate) -> Result<Node> {
                return plistError("a null value cannot be stored in a property list");
            },
            [](bool flag) -> Result<Node> { return Node(plist_new_bool(flag)); },
            [](std::int64_t number) -> Result<Node> { return Node(plist_new_uint(std::uint64_t(number))); },
            [](double number) -> Result<Node> { return Node(plist_new_real(number)); },
            [](const std::string& text) -> Result<Node> {
                if (!isValidText(text))
                    return plistError("a string is not valid UTF-8 text");
                return Node(plist_new_string(text.c_str()));
            },
            [](const Bytes& bytes) -> Result<Node> {
                return Node(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            },
            [](const PlistDate& date) -> Result<Node> {
                Node node = makeDateNode(date.secondsSince2001);
                if (!node)
                    return plistError("a date cannot be stored");
                return node;
            },
            [&](const auto&) -> Result<Node> { return makeContainerNode(value, depth); },
        },
        value.storage());
}

} // namespace

std::optional<bool> PlistValue::asBool() const {
    if (auto* flag = std::get_if<bool>(&m_storage))
        return *flag;
    if (auto* number = std::get_if<std::int64_t>(&m_storage))
        return *number != 0;
    return std::nullopt;
}

std::optional<std::int64_t> PlistValue::asInteger() const {
    if (auto* number = std::get_if<std::int64_t>(&m_storage))
        return *number;
    if (auto* real = std::get_if<double>(&m_storage)) {
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        if (std::trunc(*real) == *real && *real >= -kLimit && *real < kLimit)
            return std::int64_t(*real);
    }
    return std::nullopt;
}

std::optional<double> PlistValue::asReal() const {
    if (auto* real = std::get_if<double>(&m_storage))
        return *real;
    if (auto* number = std::get_if<std::int64_t>(&m_storage))
        return double(*number);
    return std::nullopt;
}

const PlistValue* PlistValue::find(const std::string& key) const {
    auto* dictionary = asDictionary();
    if (!dictionary)
        return nullptr;
    auto found = dictionary->find(key);
    return found == dictionary->end() ? nullptr : &found->second;
}

Result<PlistValue> parsePropertyList(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return plistError("the property list is empty");
    if (size > kMaxInputBytes)
        return plistError("the property list is too large (" + std::to_string(size) + " bytes)");
    auto text = reinterpret_cast<const char*>(data);
    bool binary = plist_is_binary(text, std::uint32_t(size));
    auto structure =
        binary ? BinaryStructure(data, size).check() : checkXmlStructure(std::string_view(text, size));
    if (!structure)
        return structure.error();
    plist_t root = nullptr;
    plist_from_memory(text, std::uint32_t(size), &root);
    Node owner(root);
    if (!root)
        return plistError(binary ? "the binary property list is damaged" : "not a property list");
    return makeValue(root, 0);
}

Result<PlistValue> parsePropertyList(const Bytes& bytes) {
    return parsePropertyList(bytes.data(), bytes.size());
}

Result<Bytes> serializePropertyList(const PlistValue& value, PlistFormat format) {
    auto root = makeNode(value, 0);
    if (!root)
        return root.error();
    char* output = nullptr;
    std::uint32_t length = 0;
    if (format == PlistFormat::binary)
        plist_to_bin(root.value().get(), &output, &length);
    else
        plist_to_xml(root.value().get(), &output, &length);
    if (!output)
        return plistError("the value cannot be written as a property list");
    auto bytes = reinterpret_cast<const std::uint8_t*>(output);
    Bytes result(bytes, bytes + length);
    if (format == PlistFormat::binary)
        plist_to_bin_free(output);
    else
        plist_to_xml_free(output);
    return result;
}

Result<PlistValue> readPropertyListFile(const std::string& path) {
    auto bytes = readFile(path, kMaxInputBytes);
    if (!bytes)
        return bytes.error();
    auto value = parsePropertyList(bytes.value());
    if (!value)
        return plistError("'" + path + "': " + value.error().message);
    return value;
}

Result<void> writePropertyListFile(const std::string& path, const PlistValue& value, PlistFormat format,
                                   mode_t mode) {
    auto bytes = serializePropertyList(value, format);
    if (!bytes)
        return plistError("'" + path + "': " + bytes.error().message);
    return writeFileAtomically(path, bytes.value(), mode);
}

} // namespace kit
