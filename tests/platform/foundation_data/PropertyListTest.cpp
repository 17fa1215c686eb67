#include "DataFixture.h"

#include "platform/core/Random.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/testing/media/DamagedLists.h"

using namespace platform;

namespace {

class PropertyListTest : public DataFixture {};

using Format = PropertyList::Format;

Value sample() {
    return Dictionary{
        {"zeta", 1},
        {"alpha", Array{-5, std::int64_t{9000000000000}, std::int64_t{INT64_MIN}, 0.5, true, false}},
        {"text", "caf\xC3\xA9 \xF0\x9F\x90\xB1 \xE7\x8C\xAB"},
        {"empty", ""},
        {"bytes", Data{0, 1, 254, 255}},
        {"when", Date{86400 * 365}},
        {"uid", Dictionary{{"CF$UID", 7}}},
        {"nested", Dictionary{{"list", Array{Dictionary{}, Array{}}}, {"n", 2.25}}},
    };
}

} // namespace

TEST_F(PropertyListTest, RoundTripsBothFormatsKeepingKeyOrder) {
    for (Format format : {Format::Xml, Format::Binary}) {
        SCOPED_TRACE(format == Format::Xml ? "xml" : "binary");
        const Data bytes = PropertyList::serialize(sample(), format);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), format == Format::Xml ? "<?xml " : "bplist");
        const auto back = PropertyList::parse(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, sample());
        EXPECT_EQ(back->dictionary()->keys(), sample().dictionary()->keys());
        EXPECT_TRUE((*back)["uid"]["CF$UID"].isInt()); // a UID reads back as {"CF$UID": n}
    }
}

TEST_F(PropertyListTest, DatesKeepFractionsInBinaryAndWholeSecondsInXml) {
    struct Case {
        double seconds, xml;
    };
    const Case cases[] = {{12.5, 12}, {-100.25, -100}, {-3600, -3600}, {700000000.125, 700000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const Value v = Array{Date{c.seconds}};
        EXPECT_NEAR(PropertyList::parse(PropertyList::serialize(v, Format::Binary))->at(0).date()->seconds, c.seconds,
                    1e-6);
        EXPECT_EQ(PropertyList::parse(PropertyList::serialize(v, Format::Xml))->at(0).date()->seconds, c.xml);
    }
}

TEST_F(PropertyListTest, ValuesWithoutAPlistFormAreMadeSafe) {
    const Value v = Dictionary{{"gone", Value()}, {"list", Array{1, Value(), 2}}, {"bad", "a\xFF" "b"},
                               {"url", UrlString{"http://x/y"}}};
    const auto back = PropertyList::parse(PropertyList::serialize(v, Format::Binary));
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->dictionary()->contains("gone"));
    EXPECT_EQ((*back)["list"], Value(Array{1, 2}));
    EXPECT_EQ((*back)["bad"], Value("a\xEF\xBF\xBD" "b"));
    EXPECT_EQ((*back)["url"], Value("http://x/y"));
    EXPECT_TRUE(PropertyList::serialize(Value(), Format::Binary).empty());
    EXPECT_FALSE(PropertyList::writeFile(path("null.plist"), Value(), Format::Binary));
}

TEST_F(PropertyListTest, UnreadableInputGivesNothing) {
    const std::string texts[] = {"", "not a plist", "bplist00", "<?xml version=\"1.0\"?><plist><dict><key>a",
                                 std::string(64, '\0')};
    for (const auto& t : texts)
        EXPECT_FALSE(PropertyList::parse(Data(t.begin(), t.end())).has_value()) << t;

    // A dictionary key holding U+0000 as UTF-16: a damaged list, not a crash. Stored as ASCII the
    // reader ends the key at the NUL, so what is read holds none.
    EXPECT_FALSE(PropertyList::parse(platform::testing::propertyListWithNulKey()).has_value());
    const std::string asciiNulKey("bplist00\xd1\x01\x02\x52\x61\x00\x10\x01\x08\x0b\x0e\0\0\0\0\0\0\x01\x01"
                                  "\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x10",
                                  51);
    if (const auto read = PropertyList::parse(Data(asciiNulKey.begin(), asciiNulKey.end()))) {
        for (const auto& key : read->dictionary()->keys())
            EXPECT_EQ(key.find('\0'), std::string::npos);
    }

    // Every truncation of a binary list is refused; random damage never crashes.
    const Data good = PropertyList::serialize(sample(), Format::Binary);
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(PropertyList::parse(Data(good.begin(), good.begin() + static_cast<long>(n))).has_value()) << n;
    DefaultRandom random(42);
    for (int i = 0; i < 500; ++i) {
        Data damaged = good;
        for (int k = 0; k < 3; ++k)
            damaged[random.uniform(damaged.size())] = static_cast<std::uint8_t>(random.uniform(256));
        (void)PropertyList::parse(damaged);
    }
}

TEST_F(PropertyListTest, FilesAreWrittenAtomically) {
    const std::string file = path("list.plist");
    ASSERT_TRUE(PropertyList::writeFile(file, sample(), Format::Xml));
    EXPECT_EQ(PropertyList::readFile(file), sample());
    FileSystem::Faults faults;
    faults.failWriteNumber = 1;
    FileSystem::setFaults(faults);
    EXPECT_FALSE(PropertyList::writeFile(file, Value(Dictionary{{"other", 1}}), Format::Binary));
    EXPECT_EQ(PropertyList::readFile(file), sample());
    EXPECT_FALSE(PropertyList::readFile(path("missing.plist")).has_value());
}

TEST_F(PropertyListTest, AListTooLongToReadBackIsNotWrittenAndTheOldFileStays) {
    const std::string file = path("list.plist");
    ASSERT_TRUE(PropertyList::writeFile(file, sample(), Format::Binary));
    // Some 300,000 small strings: within what the reader takes as a value, past what it reads as XML.
    Array many;
    for (int i = 0; i < 300000; ++i)
        many.push_back(std::string("entry"));
    const Value big = Dictionary{{"many", many}};
    EXPECT_TRUE(PropertyList::serialize(big, Format::Xml).empty());
    EXPECT_FALSE(PropertyList::writeFile(file, big, Format::Xml));
    EXPECT_EQ(PropertyList::readFile(file), sample());
}

// Values a small hostile file can expand to (shared references doubling at each level; a deep list
// wide at every level) have XML forms of megabytes to hundreds of megabytes, which took seconds to
// write only to be refused as too long. They are refused before writing; their binary forms, where
// equal values are written once, still fit and read back.
TEST_F(PropertyListTest, ValuesWhoseXmlCannotBeReadBackAreRefusedBeforeWriting) {
    Value doubling = 1;
    for (int level = 0; level < 17; ++level) // 262,143 values, 17 deep
        doubling = Array{doubling, doubling};
    Value deepAndWide = 1;
    for (int level = 0; level < 500; ++level) { // 500 deep, 200 numbers at each level
        Array items;
        items.push_back(std::move(deepAndWide));
        items.resize(201, Value(level % 100));
        deepAndWide = std::move(items);
    }
    for (const Value* value : {&doubling, &deepAndWide}) {
        EXPECT_TRUE(PropertyList::serialize(*value, Format::Xml).empty());
        const Data binary = PropertyList::serialize(*value, Format::Binary);
        ASSERT_FALSE(binary.empty());
        EXPECT_EQ(PropertyList::parse(binary), *value);
    }
    // One level more (524,287 values) and even the binary form, 2.6 MB of arrays with three-byte
    // references and offsets, is past what the reader takes.
    doubling = Array{doubling, doubling};
    EXPECT_TRUE(PropertyList::serialize(doubling, Format::Binary).empty());
}
