/*
 * Checks that object graphs survive KeyedArchiver and KeyedUnarchiver, and that damaged or
 * hand-built archives read as nil instead of crashing. Small Coding classes write themselves under
 * string keys and read those keys back; ClassRegistry links the class name in an archive to the
 * type to create, so the fixture registers them before each test. Some tests go through a file and
 * a restart, others inspect the archive as a property list or build one by hand from uid(),
 * archive() and classEntry().
 */
#include "DataFixture.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Random.h"
#include "platform/foundation/data/Coding.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/data/PropertyList.h"

#include <cstdio>
#include <stdexcept>

using namespace platform;

namespace {

// The smallest codable object, and the leaf in the graphs below. Its identifier is required and
// its receipt optional: without the first, decoding fails and the object reads as nil.
class Packet : public Object, public Coding {
public:
    std::string className() const override { return "TestPacket"; }
    void encodeWithCoder(KeyedArchiver& coder) override {
        coder.encodeValue("kPacketId", packetId);
        // An absent receipt is still written, as a null value, so the key is there either way.
        coder.encodeValue("kReceipt", receipt ? Value(*receipt) : Value());
    }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        auto id = coder.decodeStringForKey("kPacketId");
        if (!id)
            return false;
        packetId = *id;
        // A null or a value of another kind leaves the receipt empty and does not fail the packet.
        if (auto r = coder.decodeValueForKey("kReceipt"); r && r->isData())
            receipt = *r->data();
        return true;
    }
    std::string packetId;
    std::optional<Data> receipt;
};

// Refuses to be decoded, or throws while decoding: either way it reads back as nil.
class Refusing : public Packet {
public:
    std::string className() const override { return "TestRefusing"; }
    bool initWithCoder(KeyedUnarchiver&) override { return false; }
};
// Inherits Packet's encoding, so it is written normally and the failure comes only on reading. The
// exception must be caught by the unarchiver, or a single bad entry would lose the whole archive.
class Throwing : public Packet {
public:
    std::string className() const override { return "TestThrowing"; }
    bool initWithCoder(KeyedUnarchiver&) override { throw std::runtime_error("bad record"); }
};

// An Object without Coding: it has no way to write itself, so a reference to it reads back as nil.
class NotCodable : public Object {
public:
    std::string className() const override { return "TestNotCodable"; }
};

// Uses one field for nearly each kind of encode call, plus references that are shared, cyclic, nil
// and not codable. Encoding and decoding must agree on the key strings, since nothing else ties a
// field to its stored value.
class Record : public Object, public Coding {
public:
    std::string className() const override { return "TestRecord"; }
    void encodeWithCoder(KeyedArchiver& coder) override {
        coder.encodeInt("count", count);
        coder.encodeBool("flag", flag);
        coder.encodeDouble("time", time);
        coder.encodeFloat("ratio", ratio);
        coder.encodeValue("url", url ? Value(*url) : Value());
        coder.encodeValue("when", when);
        coder.encodeValue("wheel", wheel);
        coder.encodeValue("info", info);
        coder.encodeSet("installs", installs);
        coder.encodeObjects("log", log);
        coder.encodeObjectDictionary("upgrades", upgrades);
        coder.encodeObject("favourite", favourite);
        coder.encodeObject("sameAgain", sameAgain);
        // The object being encoded refers to itself here, so the archiver has to recognise one it
        // has already begun, or it would recurse without end.
        coder.encodeObject("self", self.lock());
        coder.encodeObject("nothing", nullptr);
        coder.encodeObject("notCodable", std::make_shared<NotCodable>());
    }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        count = coder.decodeIntForKey("count");
        flag = coder.decodeBoolForKey("flag");
        time = coder.decodeDoubleForKey("time");
        ratio = coder.decodeFloatForKey("ratio");
        url = coder.decodeStringForKey("url");
        when = coder.decodeValueForKey("when").value_or(Value());
        wheel = coder.decodeValueForKey("wheel").value_or(Value());
        info = coder.decodeValueForKey("info").value_or(Value());
        // A set has no kind of its own in Value and comes back as an array.
        if (auto v = coder.decodeValueForKey("installs"); v && v->isArray())
            installs = *v->array();
        // Entries that could not be decoded are already left out of the returned array, so the log
        // may be shorter than what was written. value_or returns a vector by value, which the loop
        // keeps alive while it runs.
        for (const auto& o : coder.decodeObjectArrayForKey("log").value_or(std::vector<std::shared_ptr<Object>>{}))
            log.push_back(std::dynamic_pointer_cast<Packet>(o));
        // Read as a list of pairs, not a map, so the order of the keys survives.
        for (const auto& [k, o] : coder.decodeObjectDictionaryForKey("upgrades").value_or(
                 std::vector<std::pair<std::string, std::shared_ptr<Object>>>{}))
            upgrades.emplace_back(k, o);
        // This and the next key refer to the object already listed under "upgrades"; the
        // unarchiver must hand out that same instance, not a second copy.
        favourite = coder.decodeObjectOfClass<Packet>("favourite");
        sameAgain = coder.decodeObjectOfClass<Packet>("sameAgain");
        // The root is still inside its own initWithCoder at this point. The reference resolves
        // only because the unarchiver knows the instance before its decoding has finished.
        self = coder.decodeObjectOfClass<Record>("self");
        // A stored nil and a missing key both decode to a null pointer; this call is what tells
        // them apart.
        nothingPresent = coder.containsValueForKey("nothing");
        nothing = coder.decodeObjectForKey("nothing");
        notCodable = coder.decodeObjectForKey("notCodable");
        return true;
    }

    std::int64_t count = 0;
    bool flag = false;
    double time = 0;
    float ratio = 0;
    std::optional<std::string> url;
    Value when, wheel, info;
    Array installs;
    std::vector<std::shared_ptr<Packet>> log;
    std::vector<std::pair<std::string, std::shared_ptr<Object>>> upgrades;
    std::shared_ptr<Packet> favourite, sameAgain;
    // Weak, because a record holding a strong pointer to itself would never be freed.
    std::weak_ptr<Record> self;
    bool nothingPresent = false;
    std::shared_ptr<Object> nothing, notCodable;
};

// Writes 32 keys in a fixed order that is neither sorted nor reverse-sorted.
class Wide : public Object, public Coding {
public:
    // 7 shares no factor with 32, so the 32 keys are all different: k0, k7, k14, k21, k28, k3 and
    // so on. Sorting on write or read would change this order and be noticed.
    static std::vector<std::string> keys() {
        std::vector<std::string> out;
        for (int i = 0; i < 32; ++i)
            out.push_back("k" + std::to_string((i * 7) % 32));
        return out;
    }
    std::string className() const override { return "TestWide"; }
    void encodeWithCoder(KeyedArchiver& coder) override {
        // Each key stores its position in the list, so k7, the second key, holds 1.
        int n = 0;
        for (const auto& key : keys())
            coder.encodeInt(key, n++);
    }
    // Nothing is read back, because the test looks at the archive's property list directly.
    bool initWithCoder(KeyedUnarchiver&) override { return true; }
};

// Reads its own keys as the wrong kinds and records what came back.
class Probe : public Object, public Coding {
public:
    std::string className() const override { return "TestProbe"; }
    // Writes a string, a plain integer, a number stored as a value, and a list. initWithCoder then
    // asks for each through a call meant for another kind.
    void encodeWithCoder(KeyedArchiver& coder) override {
        coder.encodeValue("s", "text");
        coder.encodeInt("i", 5);
        coder.encodeValue("boxed", 2.5);
        coder.encodeValue("list", Array{1});
    }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        // Results are gathered in a dictionary under readable names, so the test can compare them
        // by entry after decoding is over.
        seen = Dictionary{
            {"int of string", coder.decodeIntForKey("s")},
            {"string of int", coder.decodeStringForKey("i").value_or("none")},
            {"object of string", coder.decodeObjectForKey("s") ? "object" : "nil"},
            {"object of int", coder.decodeObjectForKey("i") ? "object" : "nil"},
            {"double of int", coder.decodeDoubleForKey("i")},
            {"int of boxed", coder.decodeIntForKey("boxed")},
            {"value of int", coder.decodeValueForKey("i").value_or("none")},
            {"missing", coder.containsValueForKey("missing")},
            {"bool of missing", coder.decodeBoolForKey("missing")},
            {"objects of list", coder.decodeObjectArrayForKey("list") ? "array" : "none"},
            {"objects of string", coder.decodeObjectArrayForKey("s") ? "array" : "none"},
            {"dictionary of list", coder.decodeObjectDictionaryForKey("list") ? "dictionary" : "none"},
        };
        return true;
    }
    Value seen;
};

// The class registry is static and outlives a test, so names are added in SetUp and taken out in
// TearDown. The helpers build the same graph on each call, which lets a test compare a decoded
// record with a fresh one.
class KeyedArchiverTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        ClassRegistry::registerClass<Packet>("TestPacket");
        // The extra names are superclasses; they end up in the archive's "$classes" list between
        // the class itself and NSObject.
        ClassRegistry::registerClass<Refusing>("TestRefusing", {"TestPacket"});
        ClassRegistry::registerClass<Throwing>("TestThrowing", {"TestPacket"});
        ClassRegistry::registerClass<Record>("TestRecord", {"TestRecordBase"});
        ClassRegistry::registerClass<Wide>("TestWide");
        ClassRegistry::registerClass<Probe>("TestProbe");
        // Registered although it can't be encoded, so its nil result is not down to an unknown
        // name.
        ClassRegistry::registerClass<NotCodable>("TestNotCodable");
    }
    void TearDown() override {
        // One test unregisters some of these names itself, so removing a name that is already gone
        // has to be harmless.
        for (const char* name : {"TestPacket", "TestRefusing", "TestThrowing", "TestRecord", "TestWide", "TestProbe",
                                 "TestNotCodable"})
            ClassRegistry::unregisterClass(name);
        DataFixture::TearDown();
    }

    static std::shared_ptr<Packet> packet(const std::string& id, std::optional<Data> receipt = {}) {
        auto p = std::make_shared<Packet>();
        p->packetId = id;
        p->receipt = std::move(receipt);
        return p;
    }

    // Builds a graph whose values each test something: a count too large for 32 bits, a repeated
    // string, dictionary keys out of sorted order, a null inside an array, and one packet
    // reachable by three routes.
    static std::shared_ptr<Record> record() {
        auto r = std::make_shared<Record>();
        r->count = -9000000000;
        r->flag = true;
        r->time = 700000000.125;
        r->ratio = 0.1f;
        r->url = "http://example.invalid/tp";
        r->when = Date{12345.5};
        r->wheel = Array{"toothpaste5", "coin", "toothpaste5"};
        r->info = Dictionary{{"zeta", 1}, {"alpha", Array{Value(), UrlString{"http://u/"}}}, {"d", Data{9}}};
        r->installs = Array{100.5, 200.0};
        auto shared = packet("com.example.upgrade", Data{1, 2, 3});
        // The two middle entries are written but can't be read, so of four entries "daily" and
        // "small" remain.
        r->log = {packet("daily"), std::make_shared<Refusing>(), std::make_shared<Throwing>(), packet("small")};
        r->upgrades = {{"b.upgrade", shared}, {"a.upgrade", packet("a.upgrade")}};
        r->favourite = shared;
        r->sameAgain = shared;
        r->self = r;
        return r;
    }

    // A null result means either that the file could not be decoded or that its root is of some
    // other class.
    static std::shared_ptr<Record> readRecord(const std::string& file) {
        return std::dynamic_pointer_cast<Record>(KeyedUnarchiver::unarchiveObjectWithFile(file, "characterStatus"));
    }

    static Data bytesOf(const Value& archive) { return PropertyList::serialize(archive, PropertyList::Format::Binary); }
};

// A reference inside an archive: the position of the target in the "$objects" array, wrapped in a
// one-entry dictionary.
Value uid(std::int64_t n) { return Dictionary{{"CF$UID", n}}; }

// The outer shape of a keyed archive. "$top" maps the names a caller decodes to references, and
// "$objects" holds everything they lead to, with "$null" expected at position 0.
Value archive(Array objects, Dictionary top) {
    return Dictionary{{"$version", 100000}, {"$archiver", "NSKeyedArchiver"}, {"$top", std::move(top)},
                      {"$objects", std::move(objects)}};
}

// An object's "$class" reference must lead to an entry like this one, which names the class and
// its ancestors.
Value classEntry(const char* name) { return Dictionary{{"$classname", name}, {"$classes", Array{name, "NSObject"}}}; }

} // namespace

TEST_F(KeyedArchiverTest, RecordSurvivesRestart) {
    const std::string file = Sandbox::documentsPath() + "/characterStatus.plist";
    ASSERT_TRUE(KeyedArchiver::archiveRootObject(record(), file, "characterStatus"));
    // Everything after this has to come from the file, not from state kept since the write.
    restart();

    const auto r = readRecord(file);
    ASSERT_NE(r, nullptr);
    // A second, separate graph with equal contents, so values are compared by content and the
    // pointer checks below stay within the decoded graph.
    const auto expected = record();
    EXPECT_EQ(r->count, expected->count);
    EXPECT_TRUE(r->flag);
    EXPECT_EQ(r->time, expected->time);
    EXPECT_EQ(r->ratio, 0.1f);
    EXPECT_EQ(r->url, expected->url);
    EXPECT_EQ(r->when, expected->when);
    EXPECT_EQ(r->wheel, expected->wheel);
    EXPECT_EQ(r->info, expected->info);
    // Order is checked on the keys themselves, so the test does not depend on whether comparing
    // two dictionaries takes it into account.
    EXPECT_EQ(r->info.dictionary()->keys(), expected->info.dictionary()->keys());
    EXPECT_EQ(r->installs, expected->installs);
    // The refusing and throwing entries are left out; the rest keep their order.
    ASSERT_EQ(r->log.size(), 2u);
    EXPECT_EQ(r->log[0]->packetId, "daily");
    EXPECT_FALSE(r->log[0]->receipt.has_value());
    EXPECT_EQ(r->log[1]->packetId, "small");
    ASSERT_EQ(r->upgrades.size(), 2u);
    EXPECT_EQ(r->upgrades[0].first, "b.upgrade");
    EXPECT_EQ(r->upgrades[1].first, "a.upgrade");
    ASSERT_NE(r->favourite, nullptr);
    EXPECT_EQ(r->favourite->receipt, (Data{1, 2, 3}));
    // One object encoded three times is one object again.
    EXPECT_EQ(r->favourite, r->sameAgain);
    // These compare pointers: the packet stored under "b.upgrade" must be the very object held by
    // the other two fields.
    EXPECT_EQ(r->favourite, r->upgrades[0].second);
    EXPECT_EQ(r->self.lock(), r); // a cycle back to the root
    // Encoding nil still writes the key, so it counts as present though its value is null.
    EXPECT_TRUE(r->nothingPresent);
    EXPECT_EQ(r->nothing, nullptr);
    EXPECT_EQ(r->notCodable, nullptr);
}

TEST_F(KeyedArchiverTest, ArchiveHasTheKeyedShapeAndKeyOrder) {
    const Data bytes = KeyedArchiver::archivedData("characterStatus", std::make_shared<Wide>());
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    const auto a = PropertyList::parse(bytes);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->dictionary()->keys(), (std::vector<std::string>{"$version", "$archiver", "$top", "$objects"}));
    EXPECT_EQ((*a)["$version"], Value(100000));
    EXPECT_EQ((*a)["$archiver"], Value("NSKeyedArchiver"));
    // Position 0 is reserved, so a reference to 0 stands for nil.
    EXPECT_EQ((*a)["$objects"].at(0), Value("$null"));
    // Follows the path a reader takes: the name in "$top" gives a reference, the reference a
    // position, and the position the stored object.
    const auto root = (*a)["$top"]["characterStatus"]["CF$UID"].asInt();
    const Value& object = (*a)["$objects"].at(static_cast<std::size_t>(root));
    // The class reference comes first, then the object's keys in the order it encoded them.
    std::vector<std::string> expected{"$class"};
    for (const auto& k : Wide::keys())
        expected.push_back(k);
    EXPECT_EQ(object.dictionary()->keys(), expected);
    EXPECT_EQ(object["k7"], Value(1));
    const Value& cls = (*a)["$objects"].at(static_cast<std::size_t>(object["$class"]["CF$UID"].asInt()));
    EXPECT_EQ(cls, Value(Dictionary{{"$classname", "TestWide"}, {"$classes", Array{"TestWide", "NSObject"}}}));

    // A registered superclass is recorded between the class and NSObject.
    const auto withBase = PropertyList::parse(KeyedArchiver::archivedData("root", record()));
    // A record's archive holds entries for several classes, so the right one is searched for; the
    // flag makes the test fail if the loop matches none.
    bool found = false;
    for (const Value& o : *(*withBase)["$objects"].array())
        if (o["$classname"] == Value("TestRecord")) {
            found = true;
            EXPECT_EQ(o["$classes"], Value(Array{"TestRecord", "TestRecordBase", "NSObject"}));
        }
    EXPECT_TRUE(found);
}

// Reads the archive with a separate program, so that a mistake made alike by our writer and reader
// would still show. Skipped where the tool is not installed.
TEST_F(KeyedArchiverTest, PlistUtilityReadsTheArchive) {
    if (std::system("command -v plistutil >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "plistutil is not installed";
    const std::string file = path("characterStatus.plist");
    ASSERT_TRUE(KeyedArchiver::archiveRootObject(record(), file, "characterStatus"));
    std::string output;
    // Error output is merged in, so a failed conversion shows its message in the test log.
    if (FILE* pipe = ::popen(("plistutil -i '" + file + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        // Zero means that the tool ended normally and accepted the file.
        EXPECT_EQ(::pclose(pipe), 0);
    }
    for (const char* expected : {"<key>$archiver</key>", "<string>NSKeyedArchiver</string>", "<key>characterStatus</key>",
                                 "<string>TestRecord</string>", "<string>TestRecordBase</string>",
                                 "<string>TestPacket</string>", "<string>NSDictionary</string>", "<string>NSSet</string>",
                                 "<string>com.example.upgrade</string>"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output.substr(0, 2000);
}

TEST_F(KeyedArchiverTest, CorruptOrTruncatedArchiveGivesNil) {
    const std::string file = path("appSettings.plist");
    const Data good = KeyedArchiver::archivedData("characterStatus", record());
    ASSERT_FALSE(good.empty());

    struct Case {
        const char* name;
        Data bytes;
    };
    const std::string text = "definitely not an archive";
    // A binary list keeps its trailer in the last 32 bytes, so losing a single byte is enough to
    // spoil it. The last two cases are sound property lists, refused because they lack the
    // archive's keys or name another archiver.
    const Case cases[] = {
        {"empty", {}},
        {"text", Data(text.begin(), text.end())},
        {"half", Data(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"last byte missing", Data(good.begin(), good.end() - 1)},
        {"plain property list", bytesOf(Dictionary{{"characterStatus", 1}})},
        {"other archiver", bytesOf(Dictionary{{"$version", 100000}, {"$archiver", "Other"}, {"$top", Dictionary{}},
                                              {"$objects", Array{"$null"}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case goes through a file, so the empty one also covers reading a file of no bytes.
        ASSERT_TRUE(FileSystem::writeFileAtomically(file, c.bytes));
        EXPECT_EQ(readRecord(file), nullptr);
    }
    EXPECT_EQ(readRecord(path("missing.plist")), nullptr);
    // A sound archive asked for a name that "$top" does not hold.
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(good, "otherKey"), nullptr);

    // Random damage: any outcome but a crash or an escaping exception.
    DefaultRandom random(7);
    for (int i = 0; i < 300; ++i) {
        // Starts from the good bytes each round, so damage does not pile up. Up to four bytes
        // change; a round may hit one place twice or write the value already there, and may still
        // decode.
        Data damaged = good;
        for (int k = 0; k < 4; ++k)
            damaged[random.uniform(damaged.size())] = static_cast<std::uint8_t>(random.uniform(256));
        if (auto r = std::dynamic_pointer_cast<Record>(KeyedUnarchiver::unarchiveObjectWithData(damaged, "characterStatus")))
            r->self.reset();
    }
}

TEST_F(KeyedArchiverTest, UnknownClassDecodesAsNil) {
    // Encoded while the classes are registered, since only the reading side should find the name
    // unknown.
    const Data bytes = KeyedArchiver::archivedData("root", record());
    ClassRegistry::unregisterClass("TestPacket");
    const auto r = std::dynamic_pointer_cast<Record>(KeyedUnarchiver::unarchiveObjectWithData(bytes, "root"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->favourite, nullptr);
    // All four entries are gone: two for the missing class, two because they refuse or throw
    // anyway.
    EXPECT_TRUE(r->log.empty());
    EXPECT_EQ(r->url, "http://example.invalid/tp"); // the rest of the record is intact
    // Now the root's own class is unknown, so there is nothing left to return.
    ClassRegistry::unregisterClass("TestRecord");
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(bytes, "root"), nullptr);
}

TEST_F(KeyedArchiverTest, WrongTypesReadAsNothing) {
    const auto probe = std::dynamic_pointer_cast<Probe>(
        KeyedUnarchiver::unarchiveObjectWithData(KeyedArchiver::archivedData("root", std::make_shared<Probe>()), "root"));
    ASSERT_NE(probe, nullptr);
    // A wrong kind gives zero, false or nothing, not an error. Numbers convert among themselves: 5
    // reads as 5.0, and 2.5 as the integer 2. A list of plain numbers still counts as an object
    // array, though none of its members is an object.
    const Value expected = Dictionary{
        {"int of string", 0},       {"string of int", "none"}, {"object of string", "nil"}, {"object of int", "nil"},
        {"double of int", 5.0},     {"int of boxed", 2},       {"value of int", 5},         {"missing", false},
        {"bool of missing", false}, {"objects of list", "array"}, {"objects of string", "none"},
        {"dictionary of list", "none"},
    };
    // Checked entry by entry, so a failure names the conversion that went wrong.
    for (const auto& [key, value] : *expected.dictionary())
        EXPECT_EQ(probe->seen[key], value) << key;
}

// Hand-built archives whose outer shape is right but whose references are not. Each is tried as an
// object and as a plain value.
TEST_F(KeyedArchiverTest, HostileReferencesAreRefused) {
    struct Case {
        const char* name;
        Value archive;
        std::optional<Value> rootValue;
    };
    Array chain{"$null", classEntry("NSArray")};
    // Array i sits at position i + 2 and refers to i + 3, so the first, at 2, is the root, and the
    // last, at 2001, holds "bottom" at 2002.
    for (int i = 0; i < 2000; ++i) // a 2000-deep chain of arrays
        chain.push_back(Dictionary{{"$class", uid(1)}, {"NS.objects", Array{uid(i + 3)}}});
    chain.push_back("bottom");
    // The third member is what decodeValueForKey should give, with empty for nothing. An array
    // that holds itself is not refused whole: the inner reference to position 1 reads as null and
    // "x" is kept.
    const Case cases[] = {
        {"array holding itself",
         archive(Array{"$null", Dictionary{{"$class", uid(2)}, {"NS.objects", Array{uid(1), uid(3)}}},
                       classEntry("NSArray"), "x"},
                 Dictionary{{"root", uid(1)}}),
         Value(Array{Value(), "x"})},
        {"reference out of range", archive(Array{"$null"}, Dictionary{{"root", uid(99)}}), std::nullopt},
        {"class reference to a string", archive(Array{"$null", Dictionary{{"$class", uid(0)}}}, Dictionary{{"root", uid(1)}}),
         std::nullopt},
        {"dictionary with uneven members",
         archive(Array{"$null", Dictionary{{"$class", uid(2)}, {"NS.keys", Array{uid(3)}}, {"NS.objects", Array{}}},
                       classEntry("NSDictionary"), "k"},
                 Dictionary{{"root", uid(1)}}),
         std::nullopt},
        {"deep chain", archive(chain, Dictionary{{"root", uid(2)}}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto unarchiver = KeyedUnarchiver::create(bytesOf(c.archive));
        // Opening succeeds in each case; a bad reference is found only when it is followed.
        ASSERT_NE(unarchiver, nullptr);
        // These roots are arrays, dictionaries or nothing usable, none of them a registered class,
        // so there is no object to return.
        EXPECT_EQ(unarchiver->decodeObjectForKey("root"), nullptr);
        const auto v = unarchiver->decodeValueForKey("root");
        if (std::string(c.name) == "deep chain")
            continue; // read down to the depth limit; it only must not exhaust the stack
        EXPECT_EQ(v, c.rootValue);
    }
}

TEST_F(KeyedArchiverTest, FailedSaveKeepsThePreviousArchive) {
    const std::string file = path("characterStatus.plist");
    auto first = record();
    first->count = 1;
    ASSERT_TRUE(KeyedArchiver::archiveRootObject(first, file, "characterStatus"));
    // Set after the first save, so write number 1 is the second save. The fault affects writes,
    // and the file can still be read back below.
    FileSystem::Faults faults;
    faults.failWriteNumber = 1;
    FileSystem::setFaults(faults);
    auto second = record();
    second->count = 2;
    Error error;
    EXPECT_FALSE(KeyedArchiver::archiveRootObject(second, file, "characterStatus", &error));
    EXPECT_FALSE(error.domain.empty());
    const auto back = readRecord(file);
    ASSERT_NE(back, nullptr);
    // The count tells the two saves apart: 1 means that the failed one did not touch the file.
    EXPECT_EQ(back->count, 1);
    for (auto r : {first, second, back})
        r->self.reset();

    // A nil root archives as nil.
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(KeyedArchiver::archivedData("root", nullptr), "root"), nullptr);
}

namespace {

// 30 arrays, each holding the next eight times: a kilobyte that reads as 8^30 values.
Value multiplyingArchive() {
    Array objects{"$null", classEntry("NSArray")};
    // Arrays take positions 2 to 31, each naming the next position eight times; the last names 32,
    // the leaf. Eight choices at each of 30 levels make 8^30, about 10^27, values from one small
    // list.
    for (int level = 0; level < 30; ++level)
        objects.push_back(Dictionary{{"$class", uid(1)}, {"NS.objects", Array(8, uid(level + 3))}});
    objects.push_back("leaf");
    objects.push_back(classEntry("TestPacket"));
    // The class entry just added is at 33, so the identifier goes to 34 and the packet itself to
    // 35. Its receipt refers to position 2, the top of the multiplying arrays.
    const auto packetClassRef = static_cast<std::int64_t>(objects.size() - 1);
    objects.push_back("id");
    objects.push_back(
        Dictionary{{"$class", uid(packetClassRef)}, {"kPacketId", uid(packetClassRef + 1)}, {"kReceipt", uid(2)}});
    return archive(objects, Dictionary{{"root", uid(static_cast<std::int64_t>(objects.size() - 1))}, {"list", uid(2)}});
}

} // namespace

TEST_F(KeyedArchiverTest, SharedReferencesExpandOnlyWithinABudget) {
    const Data bytes = bytesOf(multiplyingArchive());
    // Shows that limiting the size of the input would not help: the growth happens on expansion.
    EXPECT_LT(bytes.size(), 2048u);
    auto unarchiver = KeyedUnarchiver::create(bytes);
    ASSERT_NE(unarchiver, nullptr);
    EXPECT_FALSE(unarchiver->decodeValueForKey("list"));
    EXPECT_FALSE(unarchiver->decodeValueForKey("list")) << "and nothing more once past the budget";
    // An object holding such a value is missing parts: nil, as for a damaged file.
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(bytes), nullptr);
    // A fresh unarchiver, because the first has already used up its budget.
    auto again = KeyedUnarchiver::create(bytes);
    // Packet would accept a receipt it can't read and report success, so the nil has to come from
    // the unarchiver, which gives up the object once the budget is passed.
    EXPECT_EQ(again->decodeObjectForKey("root"), nullptr);

    // Shared references within the budget read as copies.
    Array objects{"$null", classEntry("NSArray"),
                  Dictionary{{"$class", uid(1)}, {"NS.objects", Array(3, uid(3))}}, "same"};
    // The list names position 3 three times, which is modest enough to expand into three equal
    // strings.
    auto fine = KeyedUnarchiver::create(bytesOf(archive(objects, Dictionary{{"list", uid(2)}})));
    EXPECT_EQ(fine->decodeValueForKey("list"), Value(Array(3, Value("same"))));
}
