#include "kit/foundation/PropertyList.h"

#include "tests/kit/foundation/PlistPrinter.h"
#include "tests/support/TemporaryHome.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using kit::Bytes;
using kit::PlistArray;
using kit::PlistDate;
using kit::PlistDictionary;
using kit::PlistFormat;
using kit::PlistValue;

namespace {

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void appendBigEndian(Bytes& bytes, std::uint64_t value, std::size_t width) {
    for (std::size_t i = width; i > 0; --i)
        bytes.push_back(std::uint8_t(value >> (8 * (i - 1))));
}

/// Lays objects out as a binary property list does: header, objects, offset table, trailer.
Bytes binaryList(const std::vector<Bytes>& objects, std::size_t referenceWidth = 1) {
    Bytes bytes = bytesOf("bplist00");
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    std::uint64_t table = bytes.size();
    for (auto offset : offsets)
        appendBigEndian(bytes, offset, 4);
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(4);
    bytes.push_back(std::uint8_t(referenceWidth));
    appendBigEndian(bytes, objects.size(), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

Bytes containerObject(std::uint8_t kind, const std::vector<std::uint64_t>& references, std::size_t count,
                      std::size_t referenceWidth = 1) {
    Bytes object;
    if (count < 15) {
        object.push_back(std::uint8_t(kind << 4 | count));
    } else {
        object.push_back(std::uint8_t(kind << 4 | 0x0F));
        object.push_back(0x12);
        appendBigEndian(object, count, 4);
    }
    for (auto reference : references)
        appendBigEndian(object, reference, referenceWidth);
    return object;
}

Bytes arrayObject(const std::vector<std::uint64_t>& references, std::size_t referenceWidth = 1) {
    return containerObject(0xA, references, references.size(), referenceWidth);
}

Bytes nestedXml(std::size_t depth) {
    std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (std::size_t i = 0; i < depth; ++i)
        text += "<array>";
    for (std::size_t i = 0; i < depth; ++i)
        text += "</array>";
    return bytesOf(text + "</plist>");
}

PlistValue nestedArrays(std::size_t depth) {
    PlistValue value = PlistArray();
    for (std::size_t i = 1; i < depth; ++i)
        value = PlistArray{value};
    return value;
}

PlistValue everyType() {
    return PlistDictionary{
        {"flag", true},
        {"off", false},
        {"count", std::int64_t(-9000000000)},
        {"ratio", 0.8},
        {"name", "Zoë 😀"},
        {"blob", Bytes{0, 1, 2, 0xFF}},
        {"when", PlistDate{86400 * 365}},
        {"list", PlistArray{1, "two", PlistArray{3.5}, PlistDictionary{{"deep", false}}}},
        {"empty", PlistDictionary{}},
    };
}

struct RoundTrip {
    const char* name;
    PlistValue value;
};

class PropertyListRoundTrip : public testing::TestWithParam<PlistFormat> {};

TEST_P(PropertyListRoundTrip, KeepsEveryTypeAndValue) {
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const RoundTrip cases[] = {
        {"true", true},
        {"false", false},
        {"zero", 0},
        {"negative", -1},
        {"smallest integer", kMin},
        {"largest integer", kMax},
        {"real", 0.1},
        {"tiny real", -2.5e-300},
        {"huge real", 1e300},
        {"empty string", ""},
        {"ascii", "plain text"},
        {"accented", "Zoë"},
        {"emoji", "😀 smile 🎉"},
        {"markup characters", "<key>&amp;</key> \"quoted\""},
        {"empty data", Bytes{}},
        {"data", Bytes{0, 1, 0x7F, 0x80, 0xFF}},
        {"reference date", PlistDate{0}},
        {"date", PlistDate{737000000}},
        {"date before 1933", PlistDate{-3187296000}}, // 1900-01-01
        {"date after 2069", PlistDate{3124137600}},   // 2100-01-01
        {"empty array", PlistArray{}},
        {"empty dictionary", PlistDictionary{}},
        {"unicode keys", PlistDictionary{{"Zoë", 1}, {"😀", "face"}}},
        {"every type", everyType()},
        {"nested", PlistArray{PlistArray{PlistArray{PlistDictionary{{"a", PlistArray{everyType()}}}}}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto bytes = kit::serializePropertyList(entry.value, GetParam());
        ASSERT_TRUE(bytes) << bytes.error().describe();
        auto back = kit::parsePropertyList(bytes.value());
        ASSERT_TRUE(back) << back.error().describe();
        EXPECT_EQ(back.value(), entry.value);
    }
}

TEST_P(PropertyListRoundTrip, KeepsTheDeepestAllowedNesting) {
    auto deepest = nestedArrays(256);
    auto bytes = kit::serializePropertyList(deepest, GetParam());
    ASSERT_TRUE(bytes) << bytes.error().describe();
    auto back = kit::parsePropertyList(bytes.value());
    ASSERT_TRUE(back) << back.error().describe();
    EXPECT_EQ(back.value(), deepest);

    auto tooDeep = kit::serializePropertyList(nestedArrays(257), GetParam());
    ASSERT_FALSE(tooDeep);
    EXPECT_NE(tooDeep.error().message.find("nested too deeply"), std::string::npos);
}

TEST_P(PropertyListRoundTrip, RefusesValuesAPropertyListCannotHold) {
    const RoundTrip cases[] = {
        {"null", PlistValue()},
        {"null in an array", PlistArray{1, PlistValue(), 3}},
        {"null in a dictionary", PlistDictionary{{"a", PlistDictionary{{"b", PlistValue()}}}}},
        {"invalid UTF-8", std::string("caf\xC3", 4)},
        {"embedded NUL", std::string("a\0b", 3)},
        {"invalid UTF-8 key", PlistDictionary{{std::string("\xFF"), 1}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto bytes = kit::serializePropertyList(entry.value, GetParam());
        ASSERT_FALSE(bytes);
        EXPECT_EQ(bytes.error().domain, "plist");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListRoundTrip,
                         testing::Values(PlistFormat::binary, PlistFormat::xml),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST(PropertyList, BinaryDatesKeepFractionsAndTheirSign) {
    for (double seconds : {-0.5, -1.25, 0.25, 123456789.125}) {
        auto bytes = kit::serializePropertyList(PlistDate{seconds}, PlistFormat::binary);
        ASSERT_TRUE(bytes);
        auto back = kit::parsePropertyList(bytes.value());
        ASSERT_TRUE(back);
        ASSERT_TRUE(back.value().asDate());
        EXPECT_EQ(back.value().asDate()->secondsSince2001, seconds);
    }
}

TEST(PropertyList, XmlDatesKeepWholeSeconds) {
    auto bytes = kit::serializePropertyList(PlistDate{3600.75}, PlistFormat::xml);
    ASSERT_TRUE(bytes);
    std::string text(bytes.value().begin(), bytes.value().end());
    EXPECT_NE(text.find("<date>2001-01-01T01:00:00Z</date>"), std::string::npos) << text;
    auto back = kit::parsePropertyList(bytes.value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), PlistValue(PlistDate{3600}));
}

TEST(PropertyList, ReadsXmlWrittenByHand) {
    auto parsed = kit::parsePropertyList(bytesOf(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a filter definition -->
<dict>
    <key>class</key><string>vlBlur</string>
    <key>radius</key><real>2.5</real>
    <key>passes</key><integer>-3</integer>
    <key>note</key><string><![CDATA[<raw> & text]]> &amp; &#233;</string>
    <key>enabled</key><true/>
    <key>when</key><date>2010-06-24T12:00:00Z</date>
    <key>bytes</key><data>AAEC/w==</data>
</dict>
</plist>)"));
    ASSERT_TRUE(parsed) << parsed.error().describe();
    const auto& value = parsed.value();
    EXPECT_EQ(*value.find("class")->asString(), "vlBlur");
    EXPECT_EQ(value.find("radius")->asReal(), 2.5);
    EXPECT_EQ(value.find("passes")->asInteger(), -3);
    EXPECT_EQ(*value.find("note")->asString(), "<raw> & text & é");
    EXPECT_EQ(value.find("enabled")->asBool(), true);
    EXPECT_EQ(value.find("when")->asDate()->secondsSince2001, 299073600);
    EXPECT_EQ(*value.find("bytes")->asData(), (Bytes{0, 1, 2, 0xFF}));
    EXPECT_EQ(value.find("missing"), nullptr);
}

TEST(PropertyList, TypedAccessorsAnswerOnlyForTheirTypes) {
    struct Case {
        const char* name;
        PlistValue value;
        std::optional<bool> flag;
        std::optional<std::int64_t> integer;
        std::optional<double> real;
    };
    const Case cases[] = {
        {"true", true, true, std::nullopt, std::nullopt},
        {"false", false, false, std::nullopt, std::nullopt},
        {"integer one", 1, true, 1, 1.0},
        {"integer zero", 0, false, 0, 0.0},
        {"negative integer", -7, true, -7, -7.0},
        {"whole real", 3.0, std::nullopt, 3, 3.0},
        {"fractional real", 2.5, std::nullopt, std::nullopt, 2.5},
        {"real beyond 64 bits", 1e19, std::nullopt, std::nullopt, 1e19},
        {"-2^63 as real", -9223372036854775808.0, std::nullopt, std::numeric_limits<std::int64_t>::min(),
         -9223372036854775808.0},
        {"2^63 as real", 9223372036854775808.0, std::nullopt, std::nullopt, 9223372036854775808.0},
        {"string", "1", std::nullopt, std::nullopt, std::nullopt},
        {"null", PlistValue(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.value.asBool(), entry.flag);
        EXPECT_EQ(entry.value.asInteger(), entry.integer);
        EXPECT_EQ(entry.value.asReal(), entry.real);
    }
    EXPECT_EQ(PlistValue(std::numeric_limits<double>::quiet_NaN()).asInteger(), std::nullopt);
    EXPECT_EQ(PlistValue(std::numeric_limits<double>::infinity()).asInteger(), std::nullopt);
    EXPECT_EQ(PlistValue("text").asData(), nullptr);
    EXPECT_EQ(PlistValue(1).asString(), nullptr);
    EXPECT_EQ(PlistValue(PlistArray{}).find("key"), nullptr);
}

struct HostileCase {
    const char* name;
    Bytes bytes;
    const char* reason = ""; // a part of the error message, when one reason is certain
};

Bytes validBinary() {
    return kit::serializePropertyList(everyType(), PlistFormat::binary).value();
}

Bytes withTrailerField(std::size_t fieldOffset, std::uint64_t value, std::size_t width = 8) {
    Bytes bytes = validBinary();
    std::size_t at = bytes.size() - 32 + fieldOffset;
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * (width - 1 - i)));
    return bytes;
}

std::vector<HostileCase> hostileCases() {
    std::mt19937 random(20240506);
    Bytes noise(4096);
    for (auto& byte : noise)
        byte = std::uint8_t(random());
    Bytes headerAndNoise = bytesOf("bplist00");
    headerAndNoise.insert(headerAndNoise.end(), noise.begin(), noise.begin() + 200);

    std::vector<Bytes> chain;
    for (std::uint64_t i = 0; i < 100000; ++i)
        chain.push_back(arrayObject({i + 1}, 4));
    chain.push_back({0x09}); // true

    // Forty levels, each referring to the next ten times: 10^40 values once copied out.
    std::vector<Bytes> bomb;
    for (std::uint64_t level = 0; level < 40; ++level)
        bomb.push_back(arrayObject(std::vector<std::uint64_t>(10, level + 1)));
    bomb.push_back({0x09});

    Bytes asciiObject = {0x52, 0xC3, 0x28}; // a two-byte "ASCII" string holding invalid UTF-8
    Bytes hugeString = {0x5F, 0x13};
    appendBigEndian(hugeString, std::uint64_t(1) << 62, 8);
    Bytes lengthOfSixteenBytes = {0xAF, 0x14};
    lengthOfSixteenBytes.insert(lengthOfSixteenBytes.end(), 16, 0xFF);

    Bytes megabyteString = {0x5F, 0x12};
    appendBigEndian(megabyteString, 1 << 20, 4);
    megabyteString.resize(megabyteString.size() + (1 << 20), 'z');

    std::string deepDictionaries = "<plist>";
    for (int i = 0; i < 100000; ++i)
        deepDictionaries += "<dict><key>k</key>";
    deepDictionaries += "<true/>";

    std::string manyValues = "<plist><array>";
    for (int i = 0; i < (1 << 22) + 10; ++i)
        manyValues += "<true/>";
    manyValues += "</array></plist>";

    return {{"empty", {}},
            {"random bytes", noise},
            {"text", bytesOf("hello, world")},
            {"binary header and garbage", headerAndNoise},
            {"binary header only", bytesOf("bplist00")},
            {"huge object count", withTrailerField(8, std::uint64_t(1) << 40), "trailer"},
            {"top object beyond the table", withTrailerField(16, 1000), "trailer"},
            {"offset table beyond the file", withTrailerField(24, ~std::uint64_t(0) - 7), "trailer"},
            {"offset width of three", withTrailerField(6, 3, 1), "trailer"},
            {"reference width of zero", withTrailerField(7, 0, 1), "trailer"},
            {"array containing itself", binaryList({arrayObject({0})}), "contains itself"},
            {"two arrays containing each other", binaryList({arrayObject({1}), arrayObject({0})}),
             "contains itself"},
            {"dictionary containing itself", binaryList({containerObject(0xD, {1, 0}, 1), {0x51, 'k'}}),
             "contains itself"},
            {"set containing itself", binaryList({containerObject(0xC, {0}, 1)}), "contains itself"},
            {"dictionary key that contains the dictionary",
             binaryList({containerObject(0xD, {0, 1}, 1), {0x09}}), "not a string"},
            {"reference to a missing object", binaryList({arrayObject({7})}), "missing object"},
            {"container longer than the file", binaryList({containerObject(0xA, {}, 1000)}), "past its end"},
            {"container length of sixteen bytes", binaryList({lengthOfSixteenBytes}), "damaged length"},
            {"100000 nested binary arrays", binaryList(chain, 4), "nested too deeply"},
            {"references multiplying to 10^40 values", binaryList(bomb), "too many values"},
            {"string longer than the file", binaryList({hugeString})},
            {"one megabyte string referred to 300 times",
             binaryList({arrayObject(std::vector<std::uint64_t>(300, 1)), megabyteString}),
             "too many values"},
            {"dictionary key holding a NUL character",
             binaryList({containerObject(0xD, {1, 2}, 1), {0x53, 'a', 0, 'b'}, {0x09}}), "NUL character"},
            {"dictionary key holding a UTF-16 NUL character",
             binaryList({containerObject(0xD, {1, 2}, 1), {0x62, 0, 'a', 0, 0}, {0x09}}), "NUL character"},
            {"dictionary key that is a number",
             binaryList({containerObject(0xD, {1, 2}, 1), {0x10, 5}, {0x09}}), "not a string"},
            {"invalid UTF-8 in an ASCII string", binaryList({asciiObject}), "UTF-8"},
            {"unique identifier", binaryList({{0x80, 0x03}}), "unsupported type"},
            {"100000 nested XML arrays", nestedXml(100000), "nested too deeply"},
            {"257 nested XML arrays", nestedXml(257), "nested too deeply"},
            {"100000 unclosed XML dictionaries", bytesOf(deepDictionaries), "nested too deeply"},
            {"four million XML values", bytesOf(manyValues), "too many values"},
            {"XML entity declarations",
             bytesOf("<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">]>"
                     "<plist><string>&b;&b;&b;&b;&b;&b;</string></plist>")},
            {"XML unknown entity", bytesOf("<plist><string>&lol;</string></plist>")},
            {"XML tag holding another tag", bytesOf("<plist><array x=\"<array>\"></array></plist>")},
            {"XML key without a value", bytesOf("<plist><dict><string>v</string></dict></plist>")},
            {"XML empty plist", bytesOf("<plist></plist>")},
            {"XML invalid UTF-8", bytesOf("<plist><string>caf\xC3(</string></plist>"), "UTF-8"}};
}

TEST(PropertyList, RefusesHostileInputWithAnError) {
    for (const auto& entry : hostileCases()) {
        SCOPED_TRACE(entry.name);
        auto parsed = kit::parsePropertyList(entry.bytes);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().domain, "plist");
        EXPECT_FALSE(parsed.error().message.empty());
        EXPECT_NE(parsed.error().message.find(entry.reason), std::string::npos) << parsed.error().message;
    }
}

// Found by fuzzing: 134 bytes whose arrays share references within the old limits of four million
// values, which libplist copied out into 3.26 million values (499 MB, 1.6 s). Each of six arrays
// refers to the next twelve times; offsets and references take one byte each.
Bytes sharedReferenceChain(std::size_t levels, std::size_t references) {
    Bytes bytes = bytesOf("bplist00");
    std::vector<std::uint64_t> offsets;
    for (std::size_t level = 0; level < levels; ++level) {
        offsets.push_back(bytes.size());
        bytes.push_back(std::uint8_t(0xA0 | references));
        bytes.insert(bytes.end(), references, std::uint8_t(level + 1));
    }
    offsets.push_back(bytes.size());
    bytes.push_back(0x09); // true
    std::uint64_t table = bytes.size();
    for (auto offset : offsets)
        appendBigEndian(bytes, offset, 1);
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(1);
    bytes.push_back(1);
    appendBigEndian(bytes, offsets.size(), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

TEST(PropertyList, RefusesSmallBinaryListsThatExpandBeyondAnyRecordQuickly) {
    Bytes chain = sharedReferenceChain(6, 12);
    EXPECT_LT(chain.size(), 134u);
    auto started = std::chrono::steady_clock::now();
    auto parsed = kit::parsePropertyList(chain);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().domain, "plist");
    EXPECT_EQ(parsed.error().message,
              "the property list holds too many values: more than 262144 once shared ones are copied out");
    // The object graph is checked before libplist copies anything: microseconds, not seconds.
    EXPECT_LT(seconds, 0.25);

    // The limit counts every copy: one value referred to from an array as often as the limit allows.
    for (std::size_t references : {std::size_t(262143), std::size_t(262144)}) {
        Bytes flat =
            binaryList({containerObject(0xA, std::vector<std::uint64_t>(references, 1), references), {0x09}});
        EXPECT_EQ(kit::parsePropertyList(flat).ok(), references == 262143) << references << " references";
    }
}

TEST(PropertyList, ReadsLargeRecords) {
    // An album of 20 000 photos with its icon, and an item whose every preset holds a curve of the
    // most points a curve may have: the largest records the library writes.
    PlistArray items;
    for (int i = 0; i < 20000; ++i)
        items.emplace_back("Item " + std::to_string(100000 + i));
    Bytes icon(48 * 1024);
    for (std::size_t i = 0; i < icon.size(); ++i)
        icon[i] = std::uint8_t(i * 7);
    PlistValue album = PlistDictionary{{"ID", "Album 12"}, {"Name", "Everything"}, {"Primary", true},
                                       {"Main", true},     {"Items", items},       {"Icon", icon}};
    PlistArray ins, outs;
    for (int i = 0; i < 256; ++i) {
        ins.emplace_back(i / 255.0);
        outs.emplace_back((255 - i) / 255.0);
    }
    PlistDictionary presets;
    for (const char* filter : {"Curves", "Contrast", "Focus", "White Balance", "Color Balance", "Noise"})
        presets[filter] = PlistDictionary{
            {"values", PlistDictionary{{"curves", PlistDictionary{{"Class", "vlPresetCurvesValue"},
                                                                  {"In Values", ins},
                                                                  {"Out Values", outs},
                                                                  {"Can Redo", false}}}}}};
    PlistValue item = PlistDictionary{{"ID", "Item 100001"}, {"Album", "Album 12"}, {"Presets", presets}};
    for (const PlistValue& record : {album, item}) {
        Bytes bytes = kit::serializePropertyList(record, PlistFormat::binary).value();
        auto parsed = kit::parsePropertyList(bytes);
        ASSERT_TRUE(parsed) << parsed.error().describe();
        EXPECT_TRUE(parsed.value() == record);
    }
}

TEST(PropertyList, SurvivesEveryTruncation) {
    for (auto format : {PlistFormat::binary, PlistFormat::xml}) {
        Bytes whole = kit::serializePropertyList(everyType(), format).value();
        for (std::size_t length = 0; length < whole.size(); ++length) {
            auto parsed = kit::parsePropertyList(whole.data(), length);
            // XML may still parse once the last value is complete; binary loses its trailer.
            if (format == PlistFormat::binary) {
                EXPECT_FALSE(parsed) << "binary cut at " << length;
            }
        }
    }
}

TEST(PropertyList, SurvivesCorruptionOfEveryByte) {
    for (auto format : {PlistFormat::binary, PlistFormat::xml}) {
        const Bytes whole = kit::serializePropertyList(everyType(), format).value();
        std::size_t parsedCount = 0;
        for (std::size_t at = 0; at < whole.size(); ++at) {
            for (std::uint8_t replacement : {0x00, 0x0F, 0x3C, 0x7F, 0xAF, 0xFF}) {
                Bytes damaged = whole;
                damaged[at] = replacement;
                parsedCount += kit::parsePropertyList(damaged).ok();
            }
        }
        // Bytes inside strings and data change values without breaking the list.
        EXPECT_GT(parsedCount, 0u) << testing::PrintToString(format);
    }
}

TEST(PropertyList, WritesFilesAtomicallyWithTheGivenMode) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/settings.plist";
    ASSERT_TRUE(kit::writePropertyListFile(path, PlistDictionary{{"a", 1}}, PlistFormat::xml, 0640));
    ASSERT_TRUE(kit::writePropertyListFile(path, everyType(), PlistFormat::binary, 0600));

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto read = kit::readPropertyListFile(path);
    ASSERT_TRUE(read) << read.error().describe();
    EXPECT_EQ(read.value(), everyType());
    EXPECT_EQ(kit::listDirectory(folder.path()).value(), std::vector<std::string>{"settings.plist"});
}

TEST(PropertyList, FailedWritesKeepTheOldFile) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/kept.plist";
    ASSERT_TRUE(kit::writePropertyListFile(path, everyType(), PlistFormat::binary));
    auto refused = kit::writePropertyListFile(path, PlistArray{PlistValue()}, PlistFormat::binary);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find(path), std::string::npos);
    EXPECT_EQ(kit::readPropertyListFile(path).value(), everyType());
}

TEST(PropertyList, ReadingFilesNamesThePathInErrors) {
    testing_support::TemporaryFolder folder;
    std::string missing = folder.path() + "/missing.plist";
    auto notThere = kit::readPropertyListFile(missing);
    ASSERT_FALSE(notThere);
    EXPECT_NE(notThere.error().message.find(missing), std::string::npos);

    std::string corrupt = folder.path() + "/corrupt.plist";
    ASSERT_TRUE(kit::writeFileAtomically(corrupt, bytesOf("bplist00 not really")));
    auto damaged = kit::readPropertyListFile(corrupt);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().domain, "plist");
    EXPECT_NE(damaged.error().message.find(corrupt), std::string::npos);

    // A sparse file: its size is refused before anything is read.
    std::string huge = folder.path() + "/huge.plist";
    ASSERT_TRUE(kit::writeFileAtomically(huge, bytesOf("<plist>")));
    ASSERT_EQ(::truncate(huge.c_str(), (65 << 20)), 0);
    auto tooLarge = kit::readPropertyListFile(huge);
    ASSERT_FALSE(tooLarge);
    EXPECT_NE(tooLarge.error().message.find("too large"), std::string::npos);
}

// Python's plistlib is an independent reader and writer of both formats.
constexpr const char* kPython = "/usr/bin/python3";

struct PythonRun {
    int status = -1;
    std::string output;
};

PythonRun runPython(const std::string& folder, const std::string& script, const std::string& argument) {
    std::string scriptPath = folder + "/check.py";
    if (!kit::writeFileAtomically(scriptPath, bytesOf(script)))
        return {};
    std::string command = std::string(kPython) + " '" + scriptPath + "' '" + argument + "' 2>&1";
    PythonRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, got);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

constexpr const char* kPythonExpected = R"(
import datetime, plistlib, sys
expected = {
    "flag": True, "off": False, "count": -9000000000, "big": 2**40, "ratio": 0.8,
    "name": "Zoë 😀", "blob": bytes(range(256)),
    "when": datetime.datetime(2024, 5, 6, 7, 8, 9),
    "old": datetime.datetime(1900, 1, 1),
    "list": [1, "two", [3.5], {"deep": False}], "empty": {},
}
)";

TEST(PropertyList, PythonReadsWhatWeWrite) {
    if (::access(kPython, X_OK) != 0)
        GTEST_SKIP() << "python3 is not installed";
    testing_support::TemporaryFolder folder;
    PlistDictionary written = *everyType().asDictionary();
    written["big"] = std::int64_t(1) << 40;
    written["blob"] = [] {
        Bytes all(256);
        for (int i = 0; i < 256; ++i)
            all[std::size_t(i)] = std::uint8_t(i);
        return all;
    }();
    written["when"] = PlistDate{736672089}; // 2024-05-06 07:08:09 UTC
    written["old"] = PlistDate{-3187296000};
    for (auto format : {PlistFormat::binary, PlistFormat::xml}) {
        SCOPED_TRACE(testing::PrintToString(format));
        std::string path = folder.path() + "/ours.plist";
        ASSERT_TRUE(kit::writePropertyListFile(path, written, format));
        std::string script = std::string(kPythonExpected) + R"(
with open(sys.argv[1], "rb") as f:
    loaded = plistlib.load(f)
for key, value in expected.items():
    if loaded.get(key) != value or type(loaded.get(key)) is not type(value):
        print("mismatch", key, repr(loaded.get(key)), "expected", repr(value))
        sys.exit(1)
if set(loaded) != set(expected):
    print("keys", sorted(loaded))
    sys.exit(1)
)";
        auto run = runPython(folder.path(), script, path);
        EXPECT_EQ(run.status, 0) << run.output;
    }
}

TEST(PropertyList, ReadsWhatPythonWrites) {
    if (::access(kPython, X_OK) != 0)
        GTEST_SKIP() << "python3 is not installed";
    testing_support::TemporaryFolder folder;
    std::string script = std::string(kPythonExpected) + R"(
expected["before 2001"] = datetime.datetime(2000, 12, 31, 23, 59, 58)
expected["flags"] = [True, True, False, True]
for name, form in (("binary", plistlib.FMT_BINARY), ("xml", plistlib.FMT_XML)):
    with open(sys.argv[1] + "/" + name + ".plist", "wb") as f:
        plistlib.dump(expected, f, fmt=form)
)";
    auto run = runPython(folder.path(), script, folder.path());
    ASSERT_EQ(run.status, 0) << run.output;

    for (const char* name : {"binary", "xml"}) {
        SCOPED_TRACE(name);
        auto read = kit::readPropertyListFile(folder.path() + "/" + name + ".plist");
        ASSERT_TRUE(read) << read.error().describe();
        const PlistValue& value = read.value();
        EXPECT_EQ(*value.find("flag"), PlistValue(true));
        EXPECT_EQ(*value.find("off"), PlistValue(false));
        EXPECT_EQ(*value.find("count"), PlistValue(std::int64_t(-9000000000)));
        EXPECT_EQ(*value.find("big"), PlistValue(std::int64_t(1) << 40));
        EXPECT_EQ(*value.find("ratio"), PlistValue(0.8));
        EXPECT_EQ(*value.find("name")->asString(), "Zoë 😀");
        ASSERT_TRUE(value.find("blob")->asData());
        EXPECT_EQ(value.find("blob")->asData()->size(), 256u);
        EXPECT_EQ(value.find("blob")->asData()->at(200), 200);
        EXPECT_EQ(value.find("when")->asDate()->secondsSince2001, 736672089);
        EXPECT_EQ(value.find("old")->asDate()->secondsSince2001, -3187296000);
        EXPECT_EQ(value.find("before 2001")->asDate()->secondsSince2001, -2);
        EXPECT_EQ(*value.find("list"),
                  PlistValue(PlistArray{1, "two", PlistArray{3.5}, PlistDictionary{{"deep", false}}}));
        EXPECT_EQ(*value.find("flags"), PlistValue(PlistArray{true, true, false, true}));
        EXPECT_EQ(*value.find("empty"), PlistValue(PlistDictionary{}));
    }
}

} // namespace
