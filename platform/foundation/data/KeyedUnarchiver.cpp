/*
 * Reads a keyed archive back into objects and values by following index references through its
 * table. A stack of dictionaries decides where a key is looked up: decoding an object pushes its
 * dictionary, and its initWithCoder calls back into the same unarchiver. Coded objects are cached
 * by index, so shared and circular references yield one object, while plain values are copied at
 * each reference. Depth and budget limits bound the work, and once the budget runs out the state
 * stays exhausted and the root decodes as null. Input that does not fit gives null, nothing or a
 * default value, not an error.
 */
#include "platform/foundation/data/KeyedUnarchiver.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Terminate.h"
#include "platform/foundation/data/Coding.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/detail/KeyedArchiveFormat.h"

#include <map>
#include <set>

namespace platform {

using namespace keyed;

namespace {

// Nesting deeper than this is not an archive the app wrote; it decodes as nil rather than
// exhausting the stack.
constexpr int kMaxDepth = 256;

// What one archive may decode: values (each member of a collection, each coded object) and bytes
// of strings and data, counted each time they are read. A value is copied wherever it is
// referenced, so a kilobyte of collections sharing their references could otherwise expand
// without end. Past either budget everything further reads as nil, decodeObjectForKey too up to
// the top object, so the caller sees the file as damaged and sets it aside.
constexpr std::size_t kMaxDecodedValues = 2'000'000;
constexpr std::size_t kMaxDecodedBytes = 64 * 1024 * 1024;

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

// The types that can stand in the table without a class entry around them.
bool isScalar(const Value& v) { return v.isNumber() || v.isString() || v.isData() || v.isDate(); }

// The bytes to charge for a copy. Numbers and dates cost none and count only against the number of
// values.
std::size_t bytesOf(const Value& v) {
    if (v.isString())
        return v.string()->size();
    if (v.isData())
        return v.data()->size();
    return 0;
}

} // namespace

// The state of one decoding run. Coded objects go through objectAt and plain values through value
// and valueAt; both share the depth counter and the budget.
struct KeyedUnarchiver::Impl {
    // Owns the parsed tree. The objects pointer and the stack point into it, so it must not be
    // changed or replaced while decoding.
    Value archive;
    const Array* objects = nullptr;
    // The key dictionaries being read: the top level first, then each object being decoded.
    std::vector<const Dictionary*> stack;
    // Objects by table index, including those whose initWithCoder is still running.
    std::map<std::uint64_t, std::shared_ptr<Object>> decoded;
    // Indexes of the collections now being read, from the outermost inwards. A value is a copy and
    // cannot contain itself, so meeting one of these again yields nothing.
    std::set<std::uint64_t> valuesInProgress;
    // Counts collections and coded objects together, so mixing the two kinds gives no extra
    // nesting.
    int depth = 0;
    // Values are copied out wherever they are referenced, so an archive whose collections share
    // references grows with every level it nests: what one archive may decode is bounded.
    std::size_t valuesLeft = kMaxDecodedValues;
    std::size_t bytesLeft = kMaxDecodedBytes;
    bool exhausted = false;

    // Charges both budgets or neither. The first refusal is final: with 3 values left, a request
    // for 4 fails, and a later request for 1 fails too. The early return also keeps the warning to
    // one per archive.
    bool spend(std::size_t values, std::size_t bytes) {
        if (exhausted)
            return false;
        if (values > valuesLeft || bytes > bytesLeft) {
            exhausted = true;
            Log::warning("keyed archive: it expands past what one archive may decode; read as damaged");
            return false;
        }
        valuesLeft -= values;
        bytesLeft -= bytes;
        return true;
    }

    // Looks only in the dictionary on top of the stack, so a key missing from an object is not
    // sought in the object around it.
    const Value* entry(const std::string& key) const { return stack.back()->find(key); }

    // Indexes come from the file, so one past the end of the table gives null instead of being
    // read.
    const Value* object(std::uint64_t index) const {
        return index < objects->size() ? &(*objects)[index] : nullptr;
    }

    // The class name of a coded entry, or nothing when it has none.
    std::optional<std::string> className(const Value& entry) const {
        auto ref = uidOf(entry[kClassKey]);
        const Value* cls = ref ? object(*ref) : nullptr;
        if (!cls)
            return std::nullopt;
        const Value& name = (*cls)[kClassNameKey];
        if (!name.isString())
            return std::nullopt;
        return *name.string();
    }

    // A number stored in place or behind a reference.
    std::optional<Value> number(const std::string& key) const {
        const Value* v = entry(key);
        if (!v)
            return std::nullopt;
        // Followed once only: a reference that leads to another reference is not a number and
        // yields nothing.
        if (auto ref = uidOf(*v))
            v = object(*ref);
        if (!v || !v->isNumber())
            return std::nullopt;
        return *v;
    }

    // A slot may hold a scalar directly or a reference to an entry. A collection written in place,
    // without a reference, is not accepted.
    std::optional<Value> value(const Value& slot) {
        if (exhausted)
            return std::nullopt;
        auto ref = uidOf(slot);
        if (!ref)
            return isScalar(slot) && spend(1, bytesOf(slot)) ? std::optional<Value>(slot) : std::nullopt;
        return valueAt(*ref);
    }

    // Nothing is cached here: an entry referenced twice is decoded twice, and its scalars are
    // charged each time.
    std::optional<Value> valueAt(std::uint64_t ref) {
        if (ref == 0)
            return std::nullopt;
        const Value* v = object(ref);
        if (!v)
            return std::nullopt;
        if (isScalar(*v))
            return spend(1, bytesOf(*v)) ? std::optional<Value>(*v) : std::nullopt;
        // An array that lists itself decodes as an array with one null, because the inner visit
        // finds its index in progress and stops here.
        if (!v->isDictionary() || depth >= kMaxDepth || valuesInProgress.contains(ref))
            return std::nullopt;
        const auto name = className(*v);
        if (!name)
            return std::nullopt;
        valuesInProgress.insert(ref);
        ++depth;
        auto result = collectionValue(*name, *v);
        --depth;
        // Removed again so that the same collection may appear twice side by side; only nesting
        // inside itself is refused.
        valuesInProgress.erase(ref);
        if (exhausted)
            return std::nullopt; // missing parts, not a value
        return result;
    }

    // Members are nil-free: a member that is nil or a coded object reads as null.
    Value member(const Value& slot) { return value(slot).value_or(Value()); }

    // Chooses the form by the stored class name. Sets come back as arrays in their stored order.
    std::optional<Value> collectionValue(const std::string& name, const Value& v) {
        if (isOneOf(name, {"NSArray", "NSMutableArray", "NSSet", "NSMutableSet", "NSOrderedSet",
                           "NSMutableOrderedSet"})) {
            const Array* refs = v[kObjectsMember].array();
            // Charged before the reserve, so a list too long for the budget is refused before
            // memory is taken for it. An array of three integers costs 4 here and 1 more for each
            // member, 7 in all.
            if (!refs || !spend(refs->size() + 1, 0))
                return std::nullopt;
            Array out;
            out.reserve(refs->size());
            for (const Value& slot : *refs) {
                out.push_back(member(slot));
                // Past the budget the remaining members would all read as null, so the loop ends
                // at once.
                if (exhausted)
                    return std::nullopt;
            }
            return Value(std::move(out));
        }
        if (isOneOf(name, {"NSDictionary", "NSMutableDictionary"})) {
            const Array* keys = v[kKeysMember].array();
            const Array* refs = v[kObjectsMember].array();
            // Keys and members are matched by position, so lists of different length make the
            // whole dictionary unreadable.
            if (!keys || !refs || keys->size() != refs->size() || !spend(keys->size() + 1, 0))
                return std::nullopt;
            Dictionary out;
            for (std::size_t i = 0; i < keys->size(); ++i) {
                auto key = value((*keys)[i]);
                // A pair whose key is not a string is dropped without decoding its member. With a
                // repeated key, set is called again for the later pair.
                if (key && key->isString())
                    out.set(*key->string(), member((*refs)[i]));
                if (exhausted)
                    return std::nullopt;
            }
            return Value(std::move(out));
        }
        if (isOneOf(name, {"NSDate"})) {
            const Value& t = v[kTimeMember];
            return t.isNumber() ? std::optional<Value>(Date{t.asDouble()}) : std::nullopt;
        }
        if (isOneOf(name, {"NSString", "NSMutableString"})) {
            const Value& s = v[kStringMember];
            return s.isString() ? std::optional<Value>(s) : std::nullopt;
        }
        if (isOneOf(name, {"NSData", "NSMutableData"})) {
            const Value& d = v[kDataMember];
            return d.isData() ? std::optional<Value>(d) : std::nullopt;
        }
        if (isOneOf(name, {"NSURL"})) {
            // The relative part is required and the base optional. The base is put in front only
            // when it decodes as a URL and the relative text holds no "://", which would mark it
            // as complete by itself.
            auto relative = value(v[kUrlRelativeMember]);
            if (!relative || !relative->isString())
                return std::nullopt;
            auto base = value(v[kUrlBaseMember]);
            std::string text = *relative->string();
            if (base && base->isUrl() && text.find("://") == std::string::npos)
                text = base->url()->text + text;
            return Value(UrlString{text});
        }
        // A null that is present, unlike the empty result at the end, which means that the entry
        // is not a value. Inside a collection, member turns both into null.
        if (name == "NSNull")
            return Value();
        return std::nullopt; // a coded object, not a value
    }

    // Returns the object for a table index, made at its first use and shared afterwards. Null
    // stands for nil, a damaged entry, an unknown class or a failed initWithCoder.
    std::shared_ptr<Object> objectAt(KeyedUnarchiver& self, std::uint64_t ref) {
        if (ref == 0)
            return nullptr;
        if (auto it = decoded.find(ref); it != decoded.end())
            return it->second; // decoded already, or being decoded (a cycle)
        const Value* v = object(ref);
        // Comes after the cache lookup, so an object is charged when it is decoded and not again
        // for later references to it.
        if (!v || !v->isDictionary() || depth >= kMaxDepth || !spend(1, 0))
            return nullptr;
        const auto name = className(*v);
        if (!name)
            return nullptr;
        auto made = ClassRegistry::create(*name);
        // The cast of a null pointer is null too, so a class the registry cannot make and one that
        // lacks Coding both end in the branch below.
        auto* coding = dynamic_cast<Coding*>(made.get());
        if (!coding) {
            Log::warning(format("keyed archive: class %s is unknown here; decoded as nil", *name));
            return nullptr;
        }
        // Entered before initWithCoder so that a reference back to this object finds it. During a
        // cycle another object can therefore receive this pointer before its fields are read, and
        // should only keep it, not use its contents.
        decoded[ref] = made;
        // Decode calls made by initWithCoder now read this object's keys, until the pop below.
        stack.push_back(v->dictionary());
        ++depth;
        bool ok = false;
        try {
            // A standard exception leaves ok false and is handled like a refusal, so the depth and
            // the stack are restored either way. TerminateCalled skips that step, and
            // unarchiveObjectWithData lets it pass as well.
            ok = coding->initWithCoder(self);
        } catch (const TerminateCalled&) {
            throw;
        } catch (const std::exception& e) {
            Log::warning(format("keyed archive: decoding %s failed: %s", *name, e.what()));
        }
        --depth;
        stack.pop_back();
        if (!ok) {
            // The failed object leaves the cache, so a later reference to this index tries again
            // from a newly made object.
            decoded.erase(ref);
            return nullptr;
        }
        return made;
    }

    // The member references of an array-like or dictionary entry under key.
    const Value* collectionEntry(const std::string& key) {
        // Only a reference to a dictionary entry counts; a list stored directly under the key
        // gives null.
        const Value* slot = entry(key);
        auto ref = slot ? uidOf(*slot) : std::nullopt;
        const Value* v = ref ? object(*ref) : nullptr;
        return v && v->isDictionary() ? v : nullptr;
    }
};

KeyedUnarchiver::KeyedUnarchiver(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
KeyedUnarchiver::~KeyedUnarchiver() = default;

// Returns null unless the data is a property list with the expected archiver name, a non-empty
// object table, a top-level dictionary and an integer version. The version must be present, but
// its value is not compared.
std::unique_ptr<KeyedUnarchiver> KeyedUnarchiver::create(const Data& data) {
    auto parsed = PropertyList::parse(data);
    if (!parsed || !parsed->isDictionary())
        return nullptr;
    // Read through a const reference: a lookup must never insert the key it misses.
    const Value& archive = *parsed;
    const Value& archiver = archive[kArchiverKey];
    const Value& objects = archive[kObjectsKey];
    const Value& top = archive[kTopKey];
    if (!archiver.isString() || *archiver.string() != kArchiverName || !objects.isArray() || objects.size() == 0 ||
        !top.isDictionary() || !archive[kVersionKey].isInt())
        return nullptr;
    auto impl = std::make_unique<Impl>();
    // The tree moves to its final place first, and the pointers are taken from there. Pointers
    // taken from parsed before the move could be left pointing at moved-from data.
    impl->archive = std::move(*parsed);
    const Value& stored = impl->archive;
    impl->objects = stored[kObjectsKey].array();
    impl->stack.push_back(stored[kTopKey].dictionary());
    return std::unique_ptr<KeyedUnarchiver>(new KeyedUnarchiver(std::move(impl)));
}

// Null covers damaged data, a missing root key and a root that refused to decode alike; the log is
// the only place where some of these differ.
std::shared_ptr<Object> KeyedUnarchiver::unarchiveObjectWithData(const Data& data, const std::string& rootKey) {
    try {
        auto unarchiver = create(data);
        if (!unarchiver)
            return nullptr;
        auto root = unarchiver->decodeObjectForKey(rootKey);
        unarchiver->finishDecoding();
        if (unarchiver->impl_->exhausted)
            return nullptr; // what was decoded is missing parts: the file is as good as damaged
        return root;
    } catch (const TerminateCalled&) {
        throw;
    } catch (const std::exception& e) {
        Log::warning(format("keyed archive: cannot decode: %s", e.what()));
        return nullptr;
    }
}

std::shared_ptr<Object> KeyedUnarchiver::unarchiveObjectWithFile(const std::string& path, const std::string& rootKey) {
    auto data = FileSystem::readFile(path);
    if (!data)
        return nullptr;
    return unarchiveObjectWithData(*data, rootKey);
}

// True also for a key that refers to slot 0, so a key stored as nil counts as present.
bool KeyedUnarchiver::containsValueForKey(const std::string& key) const { return impl_->entry(key) != nullptr; }

// A missing key and an entry that is not a number both read as false. The integer and double forms
// below fall back to 0 in the same way.
bool KeyedUnarchiver::decodeBoolForKey(const std::string& key) const {
    return impl_->number(key).value_or(Value(false)).asBool();
}

std::int64_t KeyedUnarchiver::decodeIntForKey(const std::string& key) const {
    return impl_->number(key).value_or(Value(0)).asInt();
}

double KeyedUnarchiver::decodeDoubleForKey(const std::string& key) const {
    return impl_->number(key).value_or(Value(0)).asDouble();
}

float KeyedUnarchiver::decodeFloatForKey(const std::string& key) const {
    return static_cast<float>(decodeDoubleForKey(key));
}

// The key must hold a reference; a value stored in place gives null.
std::shared_ptr<Object> KeyedUnarchiver::decodeObjectForKey(const std::string& key) {
    const Value* slot = impl_->entry(key);
    auto ref = slot ? uidOf(*slot) : std::nullopt;
    auto object = ref ? impl_->objectAt(*this, *ref) : nullptr;
    // An object decoded past the budget is missing parts: nil, up to the top.
    return impl_->exhausted ? nullptr : object;
}

// Nothing is returned alike for a missing key, a stored nil and a coded object, which has to be
// read with decodeObjectForKey.
std::optional<Value> KeyedUnarchiver::decodeValueForKey(const std::string& key) {
    const Value* slot = impl_->entry(key);
    return slot ? impl_->value(*slot) : std::nullopt;
}

std::optional<std::string> KeyedUnarchiver::decodeStringForKey(const std::string& key) {
    auto v = decodeValueForKey(key);
    if (!v || !v->isString())
        return std::nullopt;
    return *v->string();
}

std::optional<std::vector<std::shared_ptr<Object>>> KeyedUnarchiver::decodeObjectArrayForKey(const std::string& key) {
    const Value* v = impl_->collectionEntry(key);
    const Array* refs = v ? (*v)[kObjectsMember].array() : nullptr;
    // A dictionary entry has an object list too; its key list gives it away, and it is refused
    // here instead of losing its keys.
    if (!refs || (*v)[kKeysMember].isArray())
        return std::nullopt;
    std::vector<std::shared_ptr<Object>> out;
    // Members that are nil or fail to decode are left out, so positions may shift. An empty vector
    // means that the array was there, while nothing means that it was not.
    for (const Value& slot : *refs)
        if (auto ref = uidOf(slot))
            if (auto object = impl_->objectAt(*this, *ref))
                out.push_back(std::move(object));
    return out;
}

std::optional<std::vector<std::pair<std::string, std::shared_ptr<Object>>>>
KeyedUnarchiver::decodeObjectDictionaryForKey(const std::string& key) {
    const Value* v = impl_->collectionEntry(key);
    const Array* keys = v ? (*v)[kKeysMember].array() : nullptr;
    const Array* refs = v ? (*v)[kObjectsMember].array() : nullptr;
    // Both lists must be present and equally long, since names and objects are paired by position.
    if (!keys || !refs || keys->size() != refs->size())
        return std::nullopt;
    std::vector<std::pair<std::string, std::shared_ptr<Object>>> out;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        auto name = impl_->value((*keys)[i]);
        auto ref = uidOf((*refs)[i]);
        // One bad pair is skipped and the rest are still read. The result is a list, so stored
        // order is kept and a repeated name appears twice.
        if (!name || !name->isString() || !ref)
            continue;
        if (auto object = impl_->objectAt(*this, *ref))
            out.emplace_back(*name->string(), std::move(object));
    }
    return out;
}

// Nothing is left to do: the decode calls read straight from the parsed tree and leave no work
// pending.
void KeyedUnarchiver::finishDecoding() {}

} // namespace platform
