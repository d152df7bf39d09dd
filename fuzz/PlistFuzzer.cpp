// Property lists from disk: records, preferences and filter definitions, in binary or XML form.

#include "fuzz/FuzzCheck.h"
#include "kit/foundation/PropertyList.h"
#include "kit/graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Every accessor on every value, with a stack instead of recursion, as readers that check each key's
// type would touch them; asInteger() on a huge real is where a careless conversion would overflow.
void readEveryValue(const kit::PlistValue& root) {
    std::vector<const kit::PlistValue*> pending{&root};
    while (!pending.empty()) {
        const kit::PlistValue& value = *pending.back();
        pending.pop_back();
        (void)value.asBool();
        (void)value.asInteger();
        (void)value.asReal();
        if (const kit::PlistArray* array = value.asArray())
            for (const kit::PlistValue& item : *array)
                pending.push_back(&item);
        if (const kit::PlistDictionary* dictionary = value.asDictionary())
            for (const auto& [key, item] : *dictionary)
                pending.push_back(&item);
    }
}

// The keys the library's albums and items read, with the types they expect.
void readAsRecord(const kit::PlistValue& record) {
    for (const char* key : {"ID", "Name", "Album", "Previous Album"})
        if (const kit::PlistValue* value = record.find(key))
            (void)value->asString();
    for (const char* key : {"Primary", "Main", "In Trash", "Ignore Preview File", "Ignore Thumb File",
                            "Ignore Microthumb File"})
        if (const kit::PlistValue* value = record.find(key))
            (void)value->asBool();
    if (const kit::PlistValue* crop = record.find("Crop"); crop && crop->asString())
        (void)kit::rectFromString(*crop->asString());
}

// What was read is written back: the binary form must read again as the same list, or a record would
// change when it is saved. The bytes themselves may differ, since libplist merges equal data objects
// only when their addresses happen to share a hash bucket; the lists are compared in XML form, which
// is deterministic and, unlike PlistValue's ==, takes a NaN for itself.
void checkBinaryRoundTrip(const kit::PlistValue& value) {
    auto written = kit::serializePropertyList(value, kit::PlistFormat::binary);
    if (!written)
        return;
    auto reread = kit::parsePropertyList(written.value());
    fuzzCheck(reread.ok(), "a binary property list we wrote reads back");
    auto before = kit::serializePropertyList(value, kit::PlistFormat::xml);
    auto after = kit::serializePropertyList(reread.value(), kit::PlistFormat::xml);
    fuzzCheck(before.ok() == after.ok() && (!before.ok() || before.value() == after.value()),
              "a binary property list we wrote reads back as the same list");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = kit::parsePropertyList(data, size);
    if (!parsed)
        return 0;
    const kit::PlistValue& value = parsed.value();
    readEveryValue(value);
    readAsRecord(value);
    checkBinaryRoundTrip(value);
    return 0;
}
