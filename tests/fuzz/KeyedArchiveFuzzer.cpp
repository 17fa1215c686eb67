// Keyed archives as the app reads its saved objects: a record class decodes its keys in every
// form the decoder offers (numbers, values, strings, nested objects, arrays and dictionaries of
// objects); what decoded is archived again, and that archive must decode.

#include "FuzzSupport.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

#include <cstdlib>

namespace {

constexpr const char* kKeys[] = {"a", "b", "c"};

class FuzzRecord : public platform::Object, public platform::Coding {
public:
    std::string className() const override { return "FuzzRecord"; }

    void encodeWithCoder(platform::KeyedArchiver& coder) override {
        coder.encodeInt("n", number);
        coder.encodeDouble("d", real);
        coder.encodeBool("f", flag);
        coder.encodeValue("v", value);
        coder.encodeObjectArray("children", children);
    }

    bool initWithCoder(platform::KeyedUnarchiver& coder) override {
        for (const char* key : kKeys) {
            flag = coder.decodeBoolForKey(key) || flag;
            // Mixed, not summed: the archive's integers may be as large as the type holds.
            number ^= coder.decodeIntForKey(key);
            real = coder.decodeDoubleForKey(key) + coder.decodeFloatForKey(key);
            if (auto decoded = coder.decodeValueForKey(key))
                value = std::move(*decoded);
            (void)coder.decodeStringForKey(key);
            (void)coder.containsValueForKey(key);
        }
        // Nested records are kept only as values: a record that held its children could hold
        // itself through a cycle in the archive.
        if (auto child = coder.decodeObjectOfClass<FuzzRecord>("child"); child && child.get() != this)
            children.push_back(leaf(*child));
        if (auto array = coder.decodeObjectArrayForKey("children"))
            for (const auto& item : *array)
                if (auto record = std::dynamic_pointer_cast<FuzzRecord>(item); record && record.get() != this)
                    children.push_back(leaf(*record));
        if (auto dictionary = coder.decodeObjectDictionaryForKey("named"))
            number ^= static_cast<std::int64_t>(dictionary->size());
        return !coder.decodeBoolForKey("refuse");
    }

    static std::shared_ptr<platform::Object> leaf(const FuzzRecord& from) {
        auto copy = std::make_shared<FuzzRecord>();
        copy->number = from.number;
        copy->real = from.real;
        copy->flag = from.flag;
        copy->value = from.value;
        return copy;
    }

    std::int64_t number = 0;
    double real = 0;
    bool flag = false;
    platform::Value value;
    std::vector<std::shared_ptr<platform::Object>> children;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        platform::ClassRegistry::registerClass<FuzzRecord>("FuzzRecord");
        return true;
    }();
    (void)registered;
    auto root = platform::KeyedUnarchiver::unarchiveObjectWithData(fuzz::bytesOf(data, size), "root");
    auto record = std::dynamic_pointer_cast<FuzzRecord>(root);
    if (!record)
        return 0;
    const auto archived = platform::KeyedArchiver::archivedData("root", record);
    if (!platform::KeyedUnarchiver::unarchiveObjectWithData(archived, "root"))
        std::abort();
    return 0;
}
