#pragma once

// KeyedUnarchiver: reads a keyed archive written by KeyedArchiver (or any archiver of that shape).
// Nothing here throws or crashes on bad input: a corrupt or truncated file, a missing key, an
// unknown class, a wrong type or a bad reference decodes as nil, 0 or false. An exception thrown
// by an object's initWithCoder makes that object nil.
//
//   auto settings = std::dynamic_pointer_cast<Settings>(
//       KeyedUnarchiver::unarchiveObjectWithFile(documents + "/appSettings.plist", "settingsKey"));
//
// Inside initWithCoder the decode calls read keys of the object being decoded.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class KeyedUnarchiver {
public:
    // An unarchiver positioned at the archive's top level; nullptr when the bytes are not a keyed archive.
    static std::unique_ptr<KeyedUnarchiver> create(const Data& data);
    static std::shared_ptr<Object> unarchiveObjectWithData(const Data& data, const std::string& rootKey = "root");
    static std::shared_ptr<Object> unarchiveObjectWithFile(const std::string& path, const std::string& rootKey = "root");

    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    bool containsValueForKey(const std::string& key) const;
    // Numbers read leniently among themselves (an int key read as a double, a bool as an int);
    // anything else reads as 0 / false.
    bool decodeBoolForKey(const std::string& key) const;
    std::int64_t decodeIntForKey(const std::string& key) const;
    double decodeDoubleForKey(const std::string& key) const;
    float decodeFloatForKey(const std::string& key) const;

    // The coded object under key, made through ClassRegistry; nullptr for nil, an unknown class,
    // a value that is not a coded object, or an object whose initWithCoder fails.
    std::shared_ptr<Object> decodeObjectForKey(const std::string& key);
    template <class T> std::shared_ptr<T> decodeObjectOfClass(const std::string& key) {
        return std::dynamic_pointer_cast<T>(decodeObjectForKey(key));
    }
    // A value (string, number, data, date, URL, array, set as an array, dictionary); nothing for
    // nil, a missing key or a coded object. Coded objects inside a collection read as null.
    std::optional<Value> decodeValueForKey(const std::string& key);
    std::optional<std::string> decodeStringForKey(const std::string& key);
    // An array (or set) of coded objects; elements that cannot be decoded are left out.
    std::optional<std::vector<std::shared_ptr<Object>>> decodeObjectArrayForKey(const std::string& key);
    std::optional<std::vector<std::pair<std::string, std::shared_ptr<Object>>>>
    decodeObjectDictionaryForKey(const std::string& key);

    void finishDecoding();

private:
    struct Impl;
    explicit KeyedUnarchiver(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
