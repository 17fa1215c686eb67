#pragma once

// UserDefaults: the user-defaults store, one property list in <home>/Library/Preferences.
// A missing key is told apart from a stored value (objectForKey answers nothing). Writes are
// kept in memory and saved atomically by synchronize() (and by the program at exit).

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class UserDefaults {
public:
    static UserDefaults& standard();
    // Test-only: forget the in-memory store (the next access re-reads the file of the current home).
    static void resetStandard();

    std::optional<Value> objectForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const { return objectForKey(key).has_value(); }
    bool boolForKey(const std::string& key) const;       // false when absent
    std::int64_t integerForKey(const std::string& key) const; // 0 when absent
    double doubleForKey(const std::string& key) const;   // 0 when absent
    std::optional<std::string> stringForKey(const std::string& key) const;

    void setObject(const std::string& key, Value value);
    void setBool(const std::string& key, bool v) { setObject(key, Value(v)); }
    void setInteger(const std::string& key, std::int64_t v) { setObject(key, Value(v)); }
    void setDouble(const std::string& key, double v) { setObject(key, Value(v)); }
    void setString(const std::string& key, const std::string& v) { setObject(key, Value(v)); }
    void removeObject(const std::string& key);

    bool synchronize();
    std::string filePath() const;

    UserDefaults();
    ~UserDefaults();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
