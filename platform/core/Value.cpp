/*
 * Implements the dynamic value and its insertion-ordered dictionary, which can contain each other:
 * a value owns its array or dictionary through a heap box, so copying one clones the whole tree.
 * Dictionary lookups go through find, which scans the entries while index_ is empty and hashes
 * once it is filled; operator[] and erase keep that index in step with the entry positions. Values
 * are read strictly, by pointer or optional, or leniently through the converting reads. A failed
 * const lookup answers one shared null, so reads can be chained without checks.
 */
#include "platform/core/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

// ---- Dictionary

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& e : entries)
        set(e.first, e.second);
}

bool Dictionary::contains(std::string_view key) const { return find(key) != nullptr; }

const Value* Dictionary::find(std::string_view key) const {
    // An empty index_ means scan, not that keys are absent: with 15 entries it is empty, and the
    // sixteenth insertion fills it.
    if (!index_.empty()) {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    for (const auto& e : entries_)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

Value* Dictionary::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Dictionary&>(*this).find(key));
}

void Dictionary::indexAll() {
    // Clearing comes before the size test so that a dictionary shrunk from 16 entries to 15 goes
    // back to scanning instead of using outdated positions.
    index_.clear();
    if (entries_.size() < kIndexedSize)
        return;
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        index_.emplace(entries_[i].first, i);
}

const Value& Dictionary::get(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value::null();
}

// The reference points into entries_, so a later insertion or erase may leave it dangling.
Value& Dictionary::operator[](std::string_view key) {
    if (Value* v = find(key))
        return *v;
    entries_.emplace_back(std::string(key), Value());
    // A filled index only needs the new last position; the full build is for the insertion that
    // reaches kIndexedSize.
    if (!index_.empty())
        index_.emplace(entries_.back().first, entries_.size() - 1);
    else if (entries_.size() >= kIndexedSize)
        indexAll();
    return entries_.back().second;
}

// value is its own object before the insertion starts, so passing an element of this same
// dictionary works even when entries_ reallocates.
void Dictionary::set(std::string_view key, Value value) { (*this)[key] = std::move(value); }

bool Dictionary::erase(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            // Positions after it moved down; erasing is rare enough to index again.
            indexAll();
            return true;
        }
    }
    return false;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.first);
    return out;
}

bool operator==(const Dictionary& a, const Dictionary& b) {
    // Keys are unique, so with equal sizes, finding each of a's keys in b also rules out extra
    // keys in b.
    if (a.size() != b.size())
        return false;
    for (const auto& e : a) {
        const Value* other = b.find(e.first);
        if (!other || !(*other == e.second))
            return false;
    }
    return true;
}

// ---- Value

Value::Value(platform::Array a) : v_(Box<platform::Array>{std::make_unique<platform::Array>(std::move(a))}) {}

Value::Value(platform::Dictionary d)
    : v_(Box<platform::Dictionary>{std::make_unique<platform::Dictionary>(std::move(d))}) {}

Value::Value(const Value& other) { *this = other; }

// Written out by hand because Box holds a unique_ptr, which cannot be copied. The clone recurses:
// arrays and dictionaries nested in the copied one come back through here, so the two values share
// no elements afterwards.
Value& Value::operator=(const Value& other) {
    if (this == &other)
        return *this;
    // type() is the variant's index cast to Type, so the enumerators and the alternatives of
    // Storage must stay in the same order.
    switch (other.type()) {
    case Type::Array:
        v_ = Box<platform::Array>{std::make_unique<platform::Array>(*other.array())};
        break;
    case Type::Dictionary:
        v_ = Box<platform::Dictionary>{std::make_unique<platform::Dictionary>(*other.dictionary())};
        break;
    case Type::Null: v_ = std::monostate{}; break;
    case Type::Bool: v_ = std::get<bool>(other.v_); break;
    case Type::Int: v_ = std::get<std::int64_t>(other.v_); break;
    case Type::Double: v_ = std::get<double>(other.v_); break;
    case Type::String: v_ = std::get<std::string>(other.v_); break;
    case Type::Data: v_ = std::get<platform::Data>(other.v_); break;
    case Type::Date: v_ = std::get<platform::Date>(other.v_); break;
    case Type::Url: v_ = std::get<UrlString>(other.v_); break;
    }
    return *this;
}

const Value& Value::null() {
    static const Value kNull;
    return kNull;
}

// Trailing text is ignored, so "12px" gives 12. No number, or one that is not finite such as
// "1e999", gives 0.
static double parseLeadingNumber(const std::string& s) {
    const char* begin = s.c_str();
    char* end = nullptr;
    double d = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(d))
        return 0;
    return d;
}

bool Value::asBool(bool fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Int: return std::get<std::int64_t>(v_) != 0;
    case Type::Double: return std::get<double>(v_) != 0;
    case Type::String: {
        // As the platform's boolValue: "Y", "y", "T", "t" or a non-zero leading number.
        const std::string& s = std::get<std::string>(v_);
        std::size_t i = s.find_first_not_of(" \t\n");
        if (i == std::string::npos)
            return false;
        char c = s[i];
        if (c == 'Y' || c == 'y' || c == 'T' || c == 't')
            return true;
        // "No" has no leading number and gives false; "0.5" gives true because the number is
        // compared as a double, not truncated.
        return parseLeadingNumber(s.substr(i)) != 0;
    }
    default: return fallback;
    }
}

std::int64_t Value::asInt(std::int64_t fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return std::get<std::int64_t>(v_);
    case Type::Double: {
        double d = std::get<double>(v_);
        if (!std::isfinite(d))
            return 0;
        // The bounds sit just inside the 64-bit range, about 9.22e18, so the cast below cannot
        // overflow; 9.21e18 already answers INT64_MAX. Between them the cast drops the fraction
        // toward zero: -2.9 gives -2.
        if (d >= 9.2e18)
            return INT64_MAX;
        if (d <= -9.2e18)
            return INT64_MIN;
        return static_cast<std::int64_t>(d);
    }
    case Type::String: {
        const std::string& s = std::get<std::string>(v_);
        char* end = nullptr;
        // Stops at the first character that is not a decimal digit, so "3.9" gives 3, and "abc"
        // gives 0 rather than the fallback. strtoll clamps a number beyond its range.
        long long i = std::strtoll(s.c_str(), &end, 10);
        if (end == s.c_str())
            return 0;
        return i;
    }
    default: return fallback;
    }
}

double Value::asDouble(double fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Double: return std::get<double>(v_);
    case Type::String: return parseLeadingNumber(std::get<std::string>(v_));
    case Type::Date: return std::get<platform::Date>(v_).seconds;
    default: return fallback;
    }
}

std::string Value::asString(const std::string& fallback) const {
    switch (type()) {
    case Type::String: return std::get<std::string>(v_);
    case Type::Url: return std::get<UrlString>(v_).text;
    case Type::Bool: return std::get<bool>(v_) ? "1" : "0";
    case Type::Int: return std::to_string(std::get<std::int64_t>(v_));
    case Type::Double: {
        double d = std::get<double>(v_);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        // Prefer the shortest text that reads back to the same number.
        for (int precision = 1; precision <= 17; ++precision) {
            char shortBuf[64];
            std::snprintf(shortBuf, sizeof shortBuf, "%.*g", precision, d);
            // 0.1 returns at precision 1 as "0.1", while a third takes 16 digits. Seventeen digits
            // restore any finite double, so buf is left for NaN, which never equals itself.
            if (std::strtod(shortBuf, nullptr) == d)
                return shortBuf;
        }
        return buf;
    }
    default: return fallback;
    }
}

std::optional<platform::Date> Value::date() const {
    if (auto d = std::get_if<platform::Date>(&v_))
        return *d;
    return std::nullopt;
}

// Null for any other kind, and also for a moved-from array value, which keeps its type while its
// Box is left empty.
const platform::Array* Value::array() const {
    auto b = std::get_if<Box<platform::Array>>(&v_);
    return b ? b->p.get() : nullptr;
}

platform::Array* Value::array() {
    auto b = std::get_if<Box<platform::Array>>(&v_);
    return b ? b->p.get() : nullptr;
}

const platform::Dictionary* Value::dictionary() const {
    auto b = std::get_if<Box<platform::Dictionary>>(&v_);
    return b ? b->p.get() : nullptr;
}

platform::Dictionary* Value::dictionary() {
    auto b = std::get_if<Box<platform::Dictionary>>(&v_);
    return b ? b->p.get() : nullptr;
}

const Value& Value::operator[](std::string_view key) const {
    if (auto d = dictionary())
        return d->get(key);
    return null();
}

Value& Value::operator[](std::string_view key) {
    // Lets assignments build nested dictionaries: on a null v, v["a"]["b"] = 1 makes v a
    // dictionary, inserts a null under "a", then turns that null into a dictionary in the same
    // way.
    if (isNull())
        *this = platform::Dictionary{};
    if (auto d = dictionary())
        return (*d)[key];
    // Indexing a scalar by key is a caller error; answer a scratch null rather than corrupt it.
    static thread_local Value scratch;
    // Clearing discards what an earlier stray write left here. The next such call on this thread
    // reuses the same object, so the reference should not be kept.
    scratch = Value();
    return scratch;
}

const Value& Value::at(std::size_t index) const {
    if (auto a = array(); a && index < a->size())
        return (*a)[index];
    return null();
}

std::size_t Value::size() const {
    if (auto a = array())
        return a->size();
    if (auto d = dictionary())
        return d->size();
    return 0;
}

bool operator==(const Value& a, const Value& b) {
    // Booleans stay out of the cross-kind case: Value(1) equals Value(1.0), but Value(true) does
    // not equal Value(1).
    if (a.type() != b.type()) {
        // Integers and doubles of equal value compare equal, as platform numbers do.
        if ((a.isInt() || a.isDouble()) && (b.isInt() || b.isDouble()))
            return a.asDouble() == b.asDouble();
        return false;
    }
    switch (a.type()) {
    case Value::Type::Array: return *a.array() == *b.array();
    case Value::Type::Dictionary: return *a.dictionary() == *b.dictionary();
    case Value::Type::Null: return true;
    case Value::Type::Bool: return a.asBool() == b.asBool();
    case Value::Type::Int: return a.asInt() == b.asInt();
    case Value::Type::Double: return a.asDouble() == b.asDouble();
    case Value::Type::String: return *a.string() == *b.string();
    case Value::Type::Data: return *a.data() == *b.data();
    case Value::Type::Date: return *a.date() == *b.date();
    case Value::Type::Url: return *a.url() == *b.url();
    }
    return false;
}

std::string_view typeName(Value::Type t) {
    switch (t) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "bool";
    case Value::Type::Int: return "int";
    case Value::Type::Double: return "double";
    case Value::Type::String: return "string";
    case Value::Type::Data: return "data";
    case Value::Type::Date: return "date";
    case Value::Type::Url: return "url";
    case Value::Type::Array: return "array";
    case Value::Type::Dictionary: return "dictionary";
    }
    return "?";
}

} // namespace platform
