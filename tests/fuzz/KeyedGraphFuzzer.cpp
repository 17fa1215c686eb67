// A keyed archive's object graph, read as the app reads its saved records: the input does not
// spell the property list (the plist target covers that) but describes the archive's object
// table, so the runs explore its shapes: references shared, out of range, pointing back at their
// holder or at themselves, collections of collections, records holding records. Each object takes
// a few bytes: its kind, then counts and references. The table is written as a binary list and
// decoded whole, as values and as records.

#include "FuzzSupport.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/data/PropertyList.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Keeps what it decoded only as counts: a node holding its children could hold itself.
class FuzzNode : public platform::Object, public platform::Coding {
public:
    std::string className() const override { return "FuzzNode"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override { coder.encodeInt("seen", seen); }
    bool initWithCoder(platform::KeyedUnarchiver& coder) override {
        seen += coder.decodeObjectOfClass<FuzzNode>("child") ? 1 : 0;
        if (auto list = coder.decodeObjectArrayForKey("list"))
            seen += static_cast<std::int64_t>(list->size());
        if (auto named = coder.decodeObjectDictionaryForKey("named"))
            seen += static_cast<std::int64_t>(named->size());
        if (auto value = coder.decodeValueForKey("value"))
            seen += static_cast<std::int64_t>(value->size());
        return true;
    }
    std::int64_t seen = 0;
};

Value uid(std::int64_t n) { return Dictionary{{"CF$UID", n}}; }
Value classEntry(const char* name) { return Dictionary{{"$classname", name}, {"$classes", Array{name, "NSObject"}}}; }

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    bool done() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::int64_t kFirstNode = 5; // after "$null" and the four class entries

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        platform::ClassRegistry::registerClass<FuzzNode>("FuzzNode");
        return true;
    }();
    (void)registered;
    fuzz::home();
    Reader in(data, size);
    const std::int64_t nodes = 1 + in.next() % 48;
    // References reach a little past the table, so some are out of range.
    const auto ref = [&] { return uid(in.next() % (kFirstNode + nodes + 2)); };
    Array objects{"$null", classEntry("NSArray"), classEntry("NSDictionary"), classEntry("FuzzNode"),
                  classEntry("NSString")};
    for (std::int64_t i = 0; i < nodes && !in.done(); ++i) {
        const std::uint8_t kind = in.next();
        switch (kind % 6) {
        case 0: objects.push_back("text" + std::to_string(i)); break;
        case 1: objects.push_back(static_cast<std::int64_t>(kind) * 1000003); break;
        case 2: {
            Array members;
            for (int n = in.next() % 12; n > 0; --n)
                members.push_back(ref());
            objects.push_back(Dictionary{{"$class", uid(1)}, {"NS.objects", std::move(members)}});
            break;
        }
        case 3: {
            Array keys, members;
            for (int n = in.next() % 8; n > 0; --n) {
                keys.push_back(ref());
                members.push_back(ref());
            }
            objects.push_back(
                Dictionary{{"$class", uid(2)}, {"NS.keys", std::move(keys)}, {"NS.objects", std::move(members)}});
            break;
        }
        case 4:
            objects.push_back(Dictionary{{"$class", uid(3)}, {"child", ref()}, {"list", ref()}, {"named", ref()},
                                         {"value", ref()}});
            break;
        default: objects.push_back(Dictionary{{"$class", uid(4)}, {"NS.string", "s"}}); break;
        }
    }
    const Value archive = Dictionary{{"$version", 100000},
                                     {"$archiver", "NSKeyedArchiver"},
                                     {"$top", Dictionary{{"root", uid(kFirstNode)}, {"value", ref()}}},
                                     {"$objects", std::move(objects)}};
    const platform::Data bytes = platform::PropertyList::serialize(archive, platform::PropertyList::Format::Binary);

    (void)platform::KeyedUnarchiver::unarchiveObjectWithData(bytes, "root");
    if (auto unarchiver = platform::KeyedUnarchiver::create(bytes)) {
        (void)unarchiver->decodeValueForKey("value");
        (void)unarchiver->decodeObjectArrayForKey("value");
        (void)unarchiver->decodeObjectDictionaryForKey("value");
        (void)unarchiver->decodeObjectForKey("value");
        unarchiver->finishDecoding();
    }
    return 0;
}
