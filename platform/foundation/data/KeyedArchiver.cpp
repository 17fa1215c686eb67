/*
 * Flattens a graph of objects and values into one table of entries that refer to each other by
 * index, then writes the table as a binary property list. The encode calls put a key into the
 * dictionary on top of a stack; encoding an object pushes a new dictionary, calls its
 * encodeWithCoder, which calls back into the same archiver, and stores the result in the slot
 * reserved for it. Indexes by object address, string and class name let repeated items share an
 * entry. Finishing moves the table into the output, after which further encode calls do nothing.
 */
#include "platform/foundation/data/KeyedArchiver.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Terminate.h"
#include "platform/foundation/data/Coding.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/detail/KeyedArchiveFormat.h"

#include <functional>
#include <map>
#include <optional>

namespace platform {

using namespace keyed;

// The whole state of one archive. The methods that add entries return a table index, which callers
// wrap with uid() to make a reference.
struct KeyedArchiver::Impl {
    // Slot 0 is taken by the nil marker from the start, so append never returns 0 and 0 can stand
    // for nil throughout.
    Array objects{Value(kNull)};
    // The key dictionaries being filled: the top level first, then each object being encoded.
    std::vector<Dictionary> stack{Dictionary{}};
    // Keyed by address, so two equal but separate objects get an entry each, while one object
    // reached twice gets a single entry.
    std::map<const Object*, std::uint64_t> objectIndex;
    // Objects encoded so far stay alive until the archive is done: a freed object's address
    // could be reused by another and wrongly share its entry.
    std::vector<std::shared_ptr<Object>> retained;
    // Strings are shared by content, dictionary keys included; numbers and data get a new entry at
    // each use.
    std::map<std::string, std::uint64_t> stringIndex;
    std::map<std::string, std::uint64_t> classIndex;
    bool finished = false;
    std::optional<std::uint64_t> nullIndex;
    Data data;

    std::uint64_t append(Value v) {
        objects.push_back(std::move(v));
        return objects.size() - 1;
    }

    // Writes to the innermost dictionary, which is why the same encode calls serve the top level
    // and an object's own encodeWithCoder.
    void set(const std::string& key, Value v) {
        if (!finished)
            stack.back().set(key, std::move(v));
    }

    // Entries are cached by name alone, so the hierarchy matters only at the first use of a name.
    // When none is given, the registry supplies it.
    std::uint64_t classEntry(const std::string& name, std::vector<std::string> hierarchy = {}) {
        if (auto it = classIndex.find(name); it != classIndex.end())
            return it->second;
        if (hierarchy.empty())
            hierarchy = ClassRegistry::classHierarchy(name);
        Array classes(hierarchy.begin(), hierarchy.end());
        const auto index = append(Dictionary{{kClassNameKey, name}, {kClassesKey, std::move(classes)}});
        classIndex[name] = index;
        return index;
    }

    std::uint64_t string(const std::string& s) {
        if (auto it = stringIndex.find(s); it != stringIndex.end())
            return it->second;
        const auto index = append(s);
        stringIndex[s] = index;
        return index;
    }

    // A collection object: its entry is reserved first, so it precedes its members, as archives do.
    std::uint64_t collection(const char* className, std::vector<std::string> hierarchy,
                             const std::function<void(Dictionary&)>& fill) {
        // The slot is filled through its index once the members are done, because appending them
        // may reallocate the table and would leave a reference dangling. In a new archive the
        // array ["a"] takes slot 1, its string slot 2 and its class entry slot 3.
        const auto index = append(Value());
        Dictionary d;
        fill(d);
        d.set(kClassKey, uid(classEntry(className, std::move(hierarchy))));
        objects[index] = std::move(d);
        return index;
    }

    // Adds a value and whatever it contains, and returns its index. Scalars are stored as they
    // are; the other types become collection entries with a class.
    std::uint64_t value(const Value& v) {
        switch (v.type()) {
        case Value::Type::Null:
            // A null inside a collection needs an entry of its own, as slot 0 means no object at
            // all. One NSNull entry serves the whole archive.
            if (!nullIndex)
                nullIndex = collection("NSNull", {"NSNull", "NSObject"}, [](Dictionary&) {});
            return *nullIndex;
        case Value::Type::String: return string(*v.string());
        case Value::Type::Bool:
        case Value::Type::Int:
        case Value::Type::Double:
        case Value::Type::Data: return append(v);
        case Value::Type::Date:
            return collection("NSDate", {"NSDate", "NSObject"},
                              [&](Dictionary& d) { d.set(kTimeMember, v.date()->seconds); });
        case Value::Type::Url:
            return collection("NSURL", {"NSURL", "NSObject"}, [&](Dictionary& d) {
                // No base: the full text goes into the relative part, and slot 0 marks the base as
                // nil.
                d.set(kUrlBaseMember, uid(0));
                d.set(kUrlRelativeMember, uid(string(v.url()->text)));
            });
        case Value::Type::Array: return array("NSArray", {"NSArray", "NSObject"}, *v.array());
        case Value::Type::Dictionary:
            return collection("NSDictionary", {"NSDictionary", "NSObject"}, [&](Dictionary& d) {
                Array keys, members;
                // Keys and members are filled in step, so position i in one list belongs to
                // position i in the other. The dictionary's order is kept.
                for (const auto& [key, member] : *v.dictionary()) {
                    keys.push_back(uid(string(key)));
                    members.push_back(uid(value(member)));
                }
                d.set(kKeysMember, std::move(keys));
                d.set(kObjectsMember, std::move(members));
            });
        }
        return 0;
    }

    std::uint64_t array(const char* className, std::vector<std::string> hierarchy, const Array& members) {
        return collection(className, std::move(hierarchy), [&](Dictionary& d) {
            Array refs;
            for (const Value& member : members)
                refs.push_back(uid(value(member)));
            d.set(kObjectsMember, std::move(refs));
        });
    }

    // Returns 0 for a null pointer or an object that does not implement Coding; callers store that
    // as nil or leave the member out.
    std::uint64_t object(KeyedArchiver& archiver, const std::shared_ptr<Object>& object) {
        if (!object)
            return 0;
        if (auto it = objectIndex.find(object.get()); it != objectIndex.end())
            return it->second; // encoded already, or being encoded (a cycle)
        auto* coding = dynamic_cast<Coding*>(object.get());
        if (!coding) {
            Log::warning(format("keyed archive: %s cannot be coded; stored as nil", object->className()));
            return 0;
        }
        const auto index = append(Value());
        // Recorded before encodeWithCoder runs, so an object that leads back to itself finds this
        // index instead of recursing forever.
        objectIndex[object.get()] = index;
        retained.push_back(object);
        // From here until the pop, encode calls on the archiver fill this dictionary. The class
        // reference goes in first and so precedes the object's own keys.
        stack.push_back(Dictionary{{kClassKey, uid(classEntry(object->className()))}});
        coding->encodeWithCoder(archiver);
        // Both the table and the stack may have grown while nested objects were encoded, so the
        // slot and the dictionary are looked up again here.
        objects[index] = std::move(stack.back());
        stack.pop_back();
        return index;
    }
};

KeyedArchiver::KeyedArchiver() : impl_(std::make_unique<Impl>()) {}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeBool(const std::string& key, bool value) { impl_->set(key, value); }
void KeyedArchiver::encodeInt(const std::string& key, std::int64_t value) { impl_->set(key, value); }
void KeyedArchiver::encodeDouble(const std::string& key, double value) { impl_->set(key, value); }
void KeyedArchiver::encodeFloat(const std::string& key, float value) { impl_->set(key, static_cast<double>(value)); }

void KeyedArchiver::encodeObject(const std::string& key, const std::shared_ptr<Object>& object) {
    // Tested here as well as in set, because the argument would otherwise be encoded first and add
    // entries to a table that has already been moved away.
    if (!impl_->finished)
        impl_->set(key, uid(impl_->object(*this, object)));
}

void KeyedArchiver::encodeValue(const std::string& key, const Value& value) {
    // A null directly under a key becomes a reference to slot 0, unlike a null inside a
    // collection, which becomes NSNull.
    if (!impl_->finished)
        impl_->set(key, uid(value.isNull() ? 0 : impl_->value(value)));
}

void KeyedArchiver::encodeSet(const std::string& key, const Array& members) {
    if (!impl_->finished)
        impl_->set(key, uid(impl_->array("NSSet", {"NSSet", "NSObject"}, members)));
}

void KeyedArchiver::encodeObjectArray(const std::string& key, const std::vector<std::shared_ptr<Object>>& objects) {
    if (impl_->finished)
        return;
    const auto index = impl_->collection("NSArray", {"NSArray", "NSObject"}, [&](Dictionary& d) {
        Array refs;
        for (const auto& object : objects)
            if (const auto ref = impl_->object(*this, object))
                refs.push_back(uid(ref));
        d.set(kObjectsMember, std::move(refs));
    });
    impl_->set(key, uid(index));
}

void KeyedArchiver::encodeObjectDictionary(const std::string& key,
                                           const std::vector<std::pair<std::string, std::shared_ptr<Object>>>& entries) {
    if (impl_->finished)
        return;
    const auto index = impl_->collection("NSDictionary", {"NSDictionary", "NSObject"}, [&](Dictionary& d) {
        Array keys, refs;
        for (const auto& [name, object] : entries) {
            // The object is encoded before its name, so a skipped pair adds neither a key nor a
            // string entry.
            const auto ref = impl_->object(*this, object);
            if (!ref)
                continue;
            keys.push_back(uid(impl_->string(name)));
            refs.push_back(uid(ref));
        }
        d.set(kKeysMember, std::move(keys));
        d.set(kObjectsMember, std::move(refs));
    });
    impl_->set(key, uid(index));
}

// Can be called again without effect. Only the bottom dictionary of the stack becomes the top
// level, so this belongs after the outermost encode call has returned, not inside encodeWithCoder.
void KeyedArchiver::finishEncoding() {
    if (impl_->finished)
        return;
    impl_->finished = true;
    const Value archive = Dictionary{
        {kVersionKey, kVersion},
        {kArchiverKey, kArchiverName},
        {kTopKey, impl_->stack.front()},
        {kObjectsKey, std::move(impl_->objects)},
    };
    impl_->data = PropertyList::serialize(archive, PropertyList::Format::Binary);
    // No more addresses are looked up after this point, so the objects need not be kept alive.
    impl_->retained.clear();
}

Data KeyedArchiver::encodedData() {
    finishEncoding();
    return impl_->data;
}

Data KeyedArchiver::archivedData(const std::string& rootKey, const std::shared_ptr<Object>& root) {
    try {
        KeyedArchiver archiver;
        archiver.encodeObject(rootKey, root);
        return archiver.encodedData();
    } catch (const TerminateCalled&) {
        // TerminateCalled passes through to the caller; other standard exceptions are logged and
        // become empty data.
        throw;
    } catch (const std::exception& e) {
        Log::error(format("keyed archive: encoding failed: %s", e.what()));
        return {};
    }
}

bool KeyedArchiver::archiveRootObject(const std::shared_ptr<Object>& root, const std::string& path,
                                      const std::string& rootKey, Error* error) {
    const Data data = archivedData(rootKey, root);
    // Returns before any write, so a failed encoding leaves an existing file at the path as it
    // was.
    if (data.empty()) {
        if (error)
            *error = Error::make("NSCocoaErrorDomain", 4866, "the object could not be archived");
        return false;
    }
    return FileSystem::writeFileAtomically(path, data, error);
}

} // namespace platform
