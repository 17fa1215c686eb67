// Property lists shaped to hurt their reader: nested past any stack, referring to themselves, or
// multiplying through shared references. Each is refused before libplist reads it, quickly and
// without a crash; the lists the app writes still read.

#include "DataFixture.h"

#include "platform/foundation/data/Crypto.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/detail/PlistNesting.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A binary list written by hand, since nothing of ours writes these shapes: each object is given
// by its marker byte and the objects it refers to (4-byte references and offsets).
struct HandObject {
    std::uint8_t marker; // 0xA0 | count for an array, 0x50 | length for a short ASCII string
    std::vector<std::uint32_t> refs;
    std::string payload = {};
};

void putBigEndian(std::string& out, std::uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

Data binaryList(const std::vector<HandObject>& objects) {
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        if ((object.marker & 0xF0) == 0xA0 && object.refs.size() >= 15) {
            out += '\xAF';
            out += '\x12'; // a 4-byte count follows
            putBigEndian(out, object.refs.size(), 4);
        } else {
            out += static_cast<char>(object.marker);
        }
        for (auto ref : object.refs)
            putBigEndian(out, ref, 4);
        out += object.payload;
    }
    const std::uint64_t table = out.size();
    for (auto offset : offsets)
        putBigEndian(out, offset, 4);
    out += std::string(6, '\0');
    out += '\x04';
    out += '\x04';
    putBigEndian(out, objects.size(), 8);
    putBigEndian(out, 0, 8);
    putBigEndian(out, table, 8);
    return Data(out.begin(), out.end());
}

HandObject array(std::vector<std::uint32_t> refs) {
    return {static_cast<std::uint8_t>(0xA0 | std::min<std::size_t>(refs.size(), 15)), std::move(refs)};
}
HandObject text(const std::string& s) { return {static_cast<std::uint8_t>(0x50 | s.size()), {}, s}; }
// An ASCII string of `length` bytes (a 4-byte length after the marker).
HandObject longText(std::uint32_t length) {
    std::string payload = "\x12";
    putBigEndian(payload, length, 4);
    return {0x5F, {}, payload + std::string(length, 'x')};
}

// `levels` arrays, each holding the next `width` times; a string at the bottom.
Data chain(int levels, int width = 1) {
    std::vector<HandObject> objects;
    for (int i = 0; i < levels; ++i)
        objects.push_back(array(std::vector<std::uint32_t>(static_cast<std::size_t>(width), i + 1)));
    objects.push_back(text("end"));
    return binaryList(objects);
}

Data xmlNested(int levels) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < levels; ++i)
        xml += "<array>";
    xml += "<string>end</string>";
    for (int i = 0; i < levels; ++i)
        xml += "</array>";
    xml += "</plist>";
    return Data(xml.begin(), xml.end());
}

int depthOf(const Value& value) {
    int depth = 0;
    for (const Value* v = &value; v->isArray() && v->size() > 0; v = &(*v->array())[0])
        ++depth;
    return depth;
}

} // namespace

TEST(HostileListsTest, DeepSelfReferringAndMultiplyingListsAreRefused) {
    const struct {
        const char* name;
        Data bytes;
        bool read;
    } cases[] = {
        {"90,000 arrays deep (binary)", chain(90000), false},
        {"100,000 arrays deep (XML)", xmlNested(100000), false},
        {"512 levels below the top (binary)", chain(512), true},
        {"513 levels below the top (binary)", chain(513), false},
        {"512 levels below the top (XML)", xmlNested(512), true},
        {"513 levels below the top (XML)", xmlNested(513), false},
        {"an array holding itself", binaryList({array({0})}), false},
        {"a loop two long", binaryList({array({1}), array({0})}), false},
        {"a reference past the objects", binaryList({array({7})}), false},
        {"40 levels of 2 shared members (a trillion copies)", chain(40, 2), false},
        {"20 levels of 2 shared members (a million copies)", chain(20, 2), false},
        {"17 levels of 2 shared members (262,143 copies in 269 bytes)", chain(17, 2), false},
        {"8 levels of 4 shared members (87,381 copies in 216 bytes)", chain(8, 4), false},
        {"shared members standing for fewer objects than the list's bytes", chain(3, 4), true},
        {"one string shared 200,000 times",
         binaryList({array(std::vector<std::uint32_t>(200000, 1)), text("s")}), true},
        {"a 100 KB string shared 1,000 times (100 MB of copies)",
         binaryList({array(std::vector<std::uint32_t>(1000, 1)), longText(100 * 1024)}), false},
        {"a 1 KB string shared 1,000 times",
         binaryList({array(std::vector<std::uint32_t>(1000, 1)), longText(1024)}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.bytes.size(), PropertyList::kMaximumDocumentLength);
        const auto value = PropertyList::parse(c.bytes);
        EXPECT_EQ(value.has_value(), c.read);
    }
    EXPECT_EQ(depthOf(*PropertyList::parse(chain(512))), 512);
    EXPECT_EQ(PropertyList::parse(chain(3, 4))->size(), 4u);
}

// 568 bytes found by the fuzzer: 41 arrays each holding the next twice, whose offsets were bent so
// the chain ends in a leaf at its 19th link (2^19 copies, within the old count of objects). It
// is refused from a walk that follows each of its references once.
TEST(HostileListsTest, AChainOfSharedPairsIsRefusedAfterOneWalkOfItsReferences) {
    const auto bytes = Crypto::base64Decode(
        "YnBsaXN0MDCiAAAAAQAAAAGiAAAAAgAAAAKiAAAAAwAAAAOiAAAABAAAAASiAAAABQAAAAWiAAAABgAAAAaiAAAABwAAAAei"
        "AAAACAAAAAiiAAAACQAAAAmiAAAACgAAAAqiAAAACwAAAAuiAAAADAAAAAyiAAAADQAAAA2iAAAADgAAAA6iAAAADwAAAA+i"
        "AAAAEAAAABCiAAAAEQAAABGiAAAAEgAAABKiAAAAEwAAABOiAAAAFAAAABSiAAAAFQAAABWiAAAAFgAAABaiAAAAFwAAABei"
        "AAAAGAAAABiiAAAAGQAAABmiAAAAGgAAABqiAAAAGwAAABuiAAAAHAAAAByiAAAAHQAAAB2iAAAAHgAAAB6iAAAAHwAAAB+i"
        "AAAAIAAAACCiAAAAIQAAACGiAAAAIgAAACKiAAAAIwAAACOiAAAAJAAAACSiAAAAJQAAACWiAAAAJgAAACaiAAAAJwAAACei"
        "AAAAKAAAAChTZW5kAAAACAAAABEAAAAaAAAAIwAAACwAAAA1AAAAPgAAAEcAAABQAAAAWQAAAGIAAABrAAAAdAAAAH0AAACG"
        "AAAAjwAAAJgAAAChAAAAAAAAqrMAAAC8AAAAAQACAc4AAADXAAAA4AAAAOkAAADyAAAA+wAAAQQAAAENAAABFgAAAR8AAAEo"
        "AAABMQAAAToAAAFDAAABTAAAAVUAAAFeAAABZwAAAXAAAAAAAAAEBAAAAAAAAAApAAAAAAAAAAAAAAAAAAABdA==");
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 568u);
    EXPECT_FALSE(PropertyList::parse(*bytes));

    std::uint64_t walked = 0;
    const detail::PlistNesting::Limits unbounded{1000, ~std::uint64_t{0} - 1, ~std::uint64_t{0} - 1};
    EXPECT_TRUE(detail::PlistNesting::withinBounds(bytes->data(), bytes->size(), unbounded, &walked))
        << "sound, only shared";
    EXPECT_LE(walked, 2u * 41) << "each array's two references at most once";
    const detail::PlistNesting::Limits budget{1000, bytes->size(), 1024 * 1024};
    EXPECT_FALSE(detail::PlistNesting::withinBounds(bytes->data(), bytes->size(), budget, &walked));
    EXPECT_LE(walked, 2u * 41);
}

// Lists the app writes (nested, sharing their keys and strings) still read through the checks.
TEST(HostileListsTest, WrittenListsStillRead) {
    Value nested = Array{"leaf"};
    for (int i = 0; i < 255; ++i) // 511 levels
        nested = Array{Dictionary{{"k", nested}, {"same", "shared text"}}};
    for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
        const auto back = PropertyList::parse(PropertyList::serialize(nested, format));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, nested);
    }
}
