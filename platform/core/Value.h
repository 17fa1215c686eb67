#pragma once

// Value: the one dynamic value of the system. JSON, property lists, user defaults and keyed
// archives all convert through it. Dictionaries keep insertion order, so query strings and
// signatures built from them are deterministic.
//
//   Value v = Dictionary{{"name", "kitten"}, {"age", 3}};
//   v["toys"] = Array{"ball", "mouse"};
//   int64_t age = v["age"].asInt();         // 3
//   bool missing = v["nope"].isNull();      // true; lookups never insert on a const Value

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Value;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

// A point in time: seconds since 2001-01-01 00:00:00 UTC (the reference date).
struct Date {
    double seconds = 0;
    static constexpr double kSecondsFrom1970To2001 = 978307200.0;
    static Date fromUnix(double unixSeconds) { return Date{unixSeconds - kSecondsFrom1970To2001}; }
    double unixSeconds() const { return seconds + kSecondsFrom1970To2001; }
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// A URL held as its text; parsing lives in foundation's Url.
struct UrlString {
    std::string text;
    friend bool operator==(const UrlString&, const UrlString&) = default;
};

// Insertion-ordered string-keyed map. Setting an existing key keeps its position. A wide
// dictionary (a server's answer, a saved file) also keeps a hash index of its keys, so building
// and reading one stays linear; keys must not be changed through the mutable iterators.
// Const lookups never write, so a const Dictionary may be read from several threads.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    bool contains(std::string_view key) const;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // The value under key, or a null Value when absent.
    const Value& get(std::string_view key) const;
    // Inserts a null value at the end when absent.
    Value& operator[](std::string_view key);
    void set(std::string_view key, Value value);
    bool erase(std::string_view key);
    // Defined below Value: the entries' type must be complete first.
    void clear();
    std::size_t size() const;
    bool empty() const;
    std::vector<std::string> keys() const;

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    // Equal when both hold the same keys with equal values, in any order.
    friend bool operator==(const Dictionary& a, const Dictionary& b);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    // Below this many entries a scan is as fast as hashing.
    static constexpr std::size_t kIndexedSize = 16;
    void indexAll();

    std::vector<Entry> entries_;
    // Key -> position in entries_; empty while the dictionary is small.
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

class Value {
public:
    enum class Type : std::uint8_t { Null, Bool, Int, Double, String, Data, Date, Url, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(platform::Data d) : v_(std::move(d)) {}
    Value(platform::Date d) : v_(d) {}
    Value(UrlString u) : v_(std::move(u)) {}
    Value(platform::Array a);
    Value(platform::Dictionary d);

    Value(const Value& other);
    Value(Value&&) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&&) noexcept = default;
    ~Value() = default;

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble() || isBool(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isUrl() const { return type() == Type::Url; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Lenient reads, as the platform's value objects answer: numbers convert among themselves,
    // strings are parsed as numbers (a leading number, else 0), anything else gives the fallback.
    bool asBool(bool fallback = false) const;
    std::int64_t asInt(std::int64_t fallback = 0) const;
    double asDouble(double fallback = 0) const;
    // A string's text; a number's shortest text; a URL's text; otherwise the fallback.
    std::string asString(const std::string& fallback = {}) const;

    // Strict reads: the exact kind, or nothing.
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    const platform::Data* data() const { return std::get_if<platform::Data>(&v_); }
    std::optional<platform::Date> date() const;
    const UrlString* url() const { return std::get_if<UrlString>(&v_); }
    const platform::Array* array() const;
    platform::Array* array();
    const platform::Dictionary* dictionary() const;
    platform::Dictionary* dictionary();

    // Dictionary access. On a const or non-dictionary Value a missing key answers a null Value.
    // The non-const form turns a null Value into a dictionary and inserts the key.
    const Value& operator[](std::string_view key) const;
    Value& operator[](std::string_view key);
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Value& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    // Array access; out of range answers a null Value.
    const Value& at(std::size_t index) const;
    // Element count of an array or dictionary, else 0.
    std::size_t size() const;

    friend bool operator==(const Value& a, const Value& b);

    static const Value& null();

private:
    template <class T> struct Box {
        std::unique_ptr<T> p;
    };
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, platform::Data,
                                 platform::Date, UrlString, Box<platform::Array>, Box<platform::Dictionary>>;
    Storage v_;
};

std::string_view typeName(Value::Type t);

inline void Dictionary::clear() {
    entries_.clear();
    index_.clear();
}
inline std::size_t Dictionary::size() const { return entries_.size(); }
inline bool Dictionary::empty() const { return entries_.empty(); }

} // namespace platform
