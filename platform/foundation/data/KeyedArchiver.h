#pragma once

// KeyedArchiver: writes objects as a keyed archive, a binary property list of the shape
//   {"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {rootKey: UID},
//    "$objects": ["$null", ...]}
// where each coded object is a dictionary of its keys (in the order they were encoded) and
// "$class" -> a class entry {"$classname": name, "$classes": [name, superclasses..., "NSObject"]}.
// Strings and data are stored as themselves, dates as NSDate, arrays as NSArray, dictionaries as
// NSDictionary, sets as NSSet, URLs as NSURL, null elements as NSNull; the same object encoded
// twice is stored once.
//
//   Data bytes = KeyedArchiver::archivedData("settingsKey", settings);
//   KeyedArchiver::archiveRootObject(status, documents + "/characterStatus.plist", "characterStatus");
//
// Inside encodeWithCoder the encode calls write keys of the object being encoded.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class KeyedArchiver {
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    void encodeBool(const std::string& key, bool value);
    void encodeInt(const std::string& key, std::int64_t value);
    void encodeDouble(const std::string& key, double value);
    void encodeFloat(const std::string& key, float value);
    // An object implementing Coding; nullptr (or an object that cannot be coded) encodes nil.
    void encodeObject(const std::string& key, const std::shared_ptr<Object>& object);
    // A value as objects: strings, data, dates, URLs, numbers, arrays, dictionaries. Null encodes nil.
    void encodeValue(const std::string& key, const Value& value);
    // An unordered set of values (NSSet).
    void encodeSet(const std::string& key, const Array& members);
    // An array of coded objects (NSArray); empty pointers are left out.
    void encodeObjectArray(const std::string& key, const std::vector<std::shared_ptr<Object>>& objects);
    template <class T> void encodeObjects(const std::string& key, const std::vector<std::shared_ptr<T>>& objects) {
        encodeObjectArray(key, std::vector<std::shared_ptr<Object>>(objects.begin(), objects.end()));
    }
    // A dictionary of string keys to coded objects (NSDictionary), in the given order.
    void encodeObjectDictionary(const std::string& key,
                                const std::vector<std::pair<std::string, std::shared_ptr<Object>>>& entries);

    // Closes the archive; later encode calls are ignored.
    void finishEncoding();
    // The binary property list (finishes encoding first). Empty when encoding failed.
    Data encodedData();

    // The root object archived under rootKey; empty when the object could not be encoded.
    static Data archivedData(const std::string& rootKey, const std::shared_ptr<Object>& root);
    // Archives and writes atomically through FileSystem; false (and error set) on failure.
    static bool archiveRootObject(const std::shared_ptr<Object>& root, const std::string& path,
                                  const std::string& rootKey = "root", Error* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
