#include "platform/foundation/data/PropertyList.h"

#include "platform/core/Utf16.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/detail/PlistNesting.h"

#include <plist/plist.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// Deeper nesting than this is not a file the app wrote; refusing it keeps recursion bounded.
constexpr int kMaxDepth = 512;
// A binary list refers to its objects, and one object may be referred to many times; libplist
// reads it as a tree with a copy at each reference (a kilobyte of arrays sharing their members
// stands for billions of objects), so a list standing for more than these is refused before
// libplist sees it, as is one nested deeper than kMaxDepth. A written list holds every object
// but the top at a reference of at least a byte; only shared arrays and dictionaries, which no
// writer makes, stand for more objects than the list has bytes.
constexpr std::uint64_t kMaximumObjects = 1'000'000;
// Shared strings and data are copied out at each reference too. The lists the app writes hold
// small strings shared by the keys that name them; 16 MiB of copies is far past those.
constexpr std::uint64_t kMaximumCopiedBytes = 16 * 1024 * 1024;
constexpr const char* kUidKey = "CF$UID";

struct PlistDeleter {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// This libplist reads a binary date before 2001 back as (truncated seconds, |fraction|), so
// -100.25 arrives as (-100, 250000). Probed once, so a fixed libplist is read as it writes.
bool readsNegativeDatesTruncated() {
    static const bool truncated = [] {
        PlistPtr array(plist_new_array());
        plist_array_append_item(array.get(), plist_new_date(-101, 750000));
        char* out = nullptr;
        std::uint32_t length = 0;
        plist_to_bin(array.get(), &out, &length);
        plist_t back = nullptr;
        if (out)
            plist_from_memory(out, length, &back);
        plist_to_bin_free(out);
        PlistPtr owner(back);
        std::int32_t sec = 0, usec = 0;
        if (plist_t item = back ? plist_array_get_item(back, 0) : nullptr)
            plist_get_date_val(item, &sec, &usec);
        return sec == -100 && usec == 250000;
    }();
    return truncated;
}

// libplist keeps a key's length beside its bytes, and its key getter aborts the process when the
// bytes hold a NUL (a binary list can store U+0000 in a key). Its XML writer writes every stored
// byte, so a key is read only when that form holds no NUL; a list with such a key is damaged.
bool isReadableKey(plist_t key) {
    if (!key || plist_get_node_type(key) != PLIST_KEY)
        return false;
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(key, &xml, &length);
    const bool readable = xml && std::memchr(xml, '\0', length) == nullptr;
    plist_to_xml_free(xml);
    return readable;
}

std::optional<Value> toValue(plist_t node, int depth) {
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        std::uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(static_cast<std::int64_t>(u)); // binary plists store signed 64-bit integers
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        std::uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        return Value(sanitizedUtf8(std::string_view(s ? s : "", s ? length : 0)));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* p = plist_get_data_ptr(node, &length);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
        return Value(p ? Data(bytes, bytes + length) : Data{});
    }
    case PLIST_DATE: {
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const double fraction = static_cast<double>(usec) / 1e6;
        if (sec < 0 && usec > 0 && readsNegativeDatesTruncated())
            return Value(Date{static_cast<double>(sec) - fraction});
        return Value(Date{static_cast<double>(sec) + fraction});
    }
    case PLIST_UID: {
        std::uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return Value(Dictionary{{kUidKey, static_cast<std::int64_t>(uid)}});
    }
    case PLIST_ARRAY: {
        Array array;
        array.reserve(plist_array_get_size(node));
        // Walked with an iterator: fetching item i by index walks the list from its start, which
        // makes a long array (a hostile file's, or a large archive's object table) quadratic.
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        for (;;) {
            plist_t child = nullptr;
            if (it)
                plist_array_next_item(node, it, &child);
            if (!child)
                break;
            auto item = toValue(child, depth + 1);
            if (!item) {
                free(it);
                return std::nullopt;
            }
            array.push_back(std::move(*item));
        }
        free(it);
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        Dictionary dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it)
            return Value(std::move(dict));
        const std::unique_ptr<void, decltype(&free)> iterator(it, &free);
        for (;;) {
            plist_t item = nullptr;
            plist_dict_next_item(node, it, nullptr, &item);
            if (!item)
                break;
            const plist_t keyNode = plist_dict_item_get_key(item);
            if (!isReadableKey(keyNode))
                return std::nullopt;
            char* key = nullptr;
            plist_get_key_val(keyNode, &key);
            const std::unique_ptr<char, decltype(&free)> keyText(key, &free);
            auto value = toValue(item, depth + 1);
            if (!value)
                return std::nullopt;
            dict.set(sanitizedUtf8(key ? key : ""), std::move(*value));
        }
        return Value(std::move(dict));
    }
    default: return std::nullopt;
    }
}

bool isUid(const Dictionary& d) {
    return d.size() == 1 && d.begin()->first == kUidKey && d.begin()->second.isInt() &&
           d.begin()->second.asInt() >= 0;
}

// Null values have no property-list form: they are left out of their container.
plist_t toPlist(const Value& v, int depth) {
    if (depth > kMaxDepth)
        return nullptr;
    switch (v.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return plist_new_bool(v.asBool() ? 1 : 0);
    case Value::Type::Int: return plist_new_uint(static_cast<std::uint64_t>(v.asInt()));
    case Value::Type::Double: return plist_new_real(v.asDouble());
    case Value::Type::String: return plist_new_string(sanitizedUtf8(*v.string()).c_str());
    case Value::Type::Url: return plist_new_string(sanitizedUtf8(v.url()->text).c_str());
    case Value::Type::Data:
        return plist_new_data(reinterpret_cast<const char*>(v.data()->data()), v.data()->size());
    case Value::Type::Date: {
        // libplist keeps whole seconds and microseconds in 32 bits: about the years 1933 to 2069.
        double s = v.date()->seconds;
        if (!std::isfinite(s))
            s = 0;
        s = std::clamp(s, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
        double whole = std::floor(s);
        auto usec = static_cast<std::int32_t>(std::lround((s - whole) * 1e6));
        if (usec >= 1000000) {
            whole += 1;
            usec -= 1000000;
        }
        return plist_new_date(static_cast<std::int32_t>(std::min(whole, static_cast<double>(INT32_MAX))), usec);
    }
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (const Value& item : *v.array())
            if (plist_t node = toPlist(item, depth + 1))
                plist_array_append_item(array, node);
        return array;
    }
    case Value::Type::Dictionary: {
        const Dictionary& d = *v.dictionary();
        if (isUid(d))
            return plist_new_uid(static_cast<std::uint64_t>(d.begin()->second.asInt()));
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : d)
            if (plist_t node = toPlist(item, depth + 1))
                plist_dict_set_item(dict, sanitizedUtf8(key).c_str(), node);
        return dict;
    }
    }
    return nullptr;
}

// Fewer bytes than the XML form of `v` can take, counted until it passes `limit`: its text and a tag
// on a line indented by its depth. Lets a value too big to read back (one a hostile file multiplied
// through shared references, a deep one whose XML grows with the square of its depth) be refused
// before libplist writes it.
std::size_t leastXmlLength(const Value& v, std::size_t depth, std::size_t limit) {
    std::size_t length = depth + 8;
    switch (v.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::String: length += v.string()->size(); break;
    case Value::Type::Url: length += v.url()->text.size(); break;
    case Value::Type::Data: length += v.data()->size(); break;
    case Value::Type::Array:
        for (const Value& item : *v.array()) {
            if (length > limit || depth > static_cast<std::size_t>(kMaxDepth))
                break;
            length += leastXmlLength(item, depth + 1, limit - std::min(length, limit));
        }
        break;
    case Value::Type::Dictionary:
        for (const auto& [key, item] : *v.dictionary()) {
            if (length > limit || depth > static_cast<std::size_t>(kMaxDepth))
                break;
            length += depth + 12 + key.size();
            length += leastXmlLength(item, depth + 1, limit - std::min(length, limit));
        }
        break;
    default: break;
    }
    return length;
}

// The binary form writes equal leaves once, but every array and dictionary is an object of its own
// with a marker and an offset as wide as the objects before it need, and every item a reference as
// wide as the object count needs.
struct BinaryCensus {
    std::size_t containers = 0;
    std::size_t references = 0;
    std::size_t widest = 0; // the most references one container holds
};

void countBinary(const Value& v, std::size_t depth, std::size_t limit, BinaryCensus& census) {
    if (census.references > limit || depth > static_cast<std::size_t>(kMaxDepth))
        return;
    if (const Array* array = v.array()) {
        ++census.containers;
        census.widest = std::max(census.widest, array->size());
        for (const Value& item : *array) {
            if (!item.isNull()) {
                ++census.references;
                countBinary(item, depth + 1, limit, census);
            }
        }
    } else if (const Dictionary* dictionary = v.dictionary()) {
        ++census.containers;
        census.widest = std::max(census.widest, 2 * dictionary->size());
        for (const auto& [key, item] : *dictionary) {
            if (!item.isNull()) {
                census.references += 2; // the key and the value
                countBinary(item, depth + 1, limit, census);
            }
        }
    }
}

std::size_t leastBinaryLength(const Value& v, std::size_t limit) {
    BinaryCensus census;
    countBinary(v, 0, limit, census);
    const auto bytesFor = [](std::size_t n) -> std::size_t { return n > 0xFFFF ? 3 : n > 0xFF ? 2 : 1; };
    const std::size_t referenceBytes = bytesFor(census.containers);
    const std::size_t objects = census.containers + census.references * referenceBytes;
    // The last object starts after all the others: at least all but the widest container.
    const std::size_t lastOffset = objects - std::min(objects, 1 + census.widest * referenceBytes);
    return objects + census.containers * bytesFor(lastOffset);
}

std::size_t leastSerializedLength(const Value& v, PropertyList::Format format, std::size_t limit) {
    return format == PropertyList::Format::Xml ? leastXmlLength(v, 0, limit) : leastBinaryLength(v, limit);
}

} // namespace

std::optional<Value> PropertyList::parse(const Data& bytes) {
    if (bytes.empty() || bytes.size() > kMaximumDocumentLength)
        return std::nullopt;
    // libplist recurses through every level while reading and freeing, and copies shared objects
    // out: deep or self-multiplying input never reaches it.
    const detail::PlistNesting::Limits limits{
        kMaxDepth + 1, std::min<std::uint64_t>(kMaximumObjects, bytes.size()), kMaximumCopiedBytes};
    if (!detail::PlistNesting::withinBounds(bytes.data(), bytes.size(), limits))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    return toValue(root, 0);
}

std::optional<Value> PropertyList::readFile(const std::string& path) {
    auto bytes = FileSystem::readFile(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

Data PropertyList::serialize(const Value& value, Format format) {
    if (leastSerializedLength(value, format, kMaximumDocumentLength) > kMaximumDocumentLength)
        return {};
    PlistPtr root(toPlist(value, 0));
    if (!root)
        return {};
    char* out = nullptr;
    std::uint32_t length = 0;
    Data data;
    if (format == Format::Binary) {
        plist_to_bin(root.get(), &out, &length);
        if (out)
            data.assign(out, out + length);
        plist_to_bin_free(out);
    } else {
        plist_to_xml(root.get(), &out, &length);
        if (out)
            data.assign(out, out + length);
        plist_to_xml_free(out);
    }
    return data;
}

bool PropertyList::writeFile(const std::string& path, const Value& value, Format format) {
    const Data data = serialize(value, format);
    // A list too long to read back would replace a good file with one that is set aside at the
    // next start: keep the old one and say the write failed.
    if (data.empty() || data.size() > kMaximumDocumentLength)
        return false;
    return FileSystem::writeFileAtomically(path, data);
}

} // namespace platform
