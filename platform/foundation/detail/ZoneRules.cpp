/*
 * Turns the bytes of a TZif file, or the text of a POSIX TZ rule, into lookup tables and answers
 * which local time type is in force at a UTC instant. parseTzif() reads the binary part through
 * ByteReader and hands the text after it to PosixRule::parse(), which reads through RuleReader.
 * Lookups search the transitions first; from the last one on, the footer rule takes over and uses
 * the civil date functions to place its switch days in a year. Indices and order are checked while
 * parsing, so the lookups index without checking again.
 */
#include "platform/foundation/detail/ZoneRules.h"

#include <algorithm>
#include <cctype>

namespace platform::detail {

// ---- civil dates (H. Hinnant's algorithms)

std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years run from March 1 here, which puts the leap day at the end of a year; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down: y = -1
    // gives era -1 and yoe 399, keeping yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year: March 1 gives 0 and January 1 gives (153 * 10 + 2) / 5 = 306.
    // For 1970-01-01, with y = 1969, era is 4, yoe 369 and doe 135080, so the sum 584388 + 135080
    // - 719468 is 0.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take the leap days out before dividing by 365. The last term matters only on
    // the final day of an era: doe = 146096 gives 145999 / 365 = 399, where without it the result
    // would be 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year, undoing the shift
    // daysFromCivil() makes.
    year = yoe + era * 400 + (month <= 2);
}

static bool isLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1..12, as it indexes the table unchecked.
int daysInMonth(std::int64_t year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Rounds down where plain division rounds towards zero: -1 / 86400 becomes -1, so the second
// before 1970 falls on the day before, not on day 0. The divisor must not be 0.
static std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// ---- POSIX TZ rules

namespace {

// A cursor over the rule text, which must outlive it. At the end peek() gives '\0', which is
// neither a letter nor a digit, so the loops stop there without a bounds check of their own. A
// failed read does not put the position back; callers give up at the first one.
class RuleReader {
public:
    explicit RuleReader(std::string_view text) : s_(text) {}
    bool done() const { return i_ >= s_.size(); }
    char peek() const { return done() ? '\0' : s_[i_]; }
    bool accept(char c) {
        if (peek() != c)
            return false;
        ++i_;
        return true;
    }

    // The quoted form may hold digits and signs: "<+03>-3" yields "+03" and leaves "-3" for
    // time(). The plain form ends at the first character that is not a letter. Names under three
    // characters are refused in both.
    std::optional<std::string> name() {
        std::string out;
        if (accept('<')) {
            while (!done() && peek() != '>')
                out.push_back(s_[i_++]);
            if (!accept('>'))
                return std::nullopt;
        } else {
            while (std::isalpha(static_cast<unsigned char>(peek())))
                out.push_back(s_[i_++]);
        }
        if (out.size() < 3)
            return std::nullopt;
        return out;
    }

    // Stops after maxDigits even when more digits follow, and leaves those for the next read.
    // Callers ask for three at most, so the value cannot overflow.
    std::optional<int> number(int maxDigits) {
        int value = 0, digits = 0;
        while (std::isdigit(static_cast<unsigned char>(peek())) && digits < maxDigits) {
            value = value * 10 + (s_[i_++] - '0');
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    }

    // [+-]hh[:mm[:ss]] in seconds, hours up to 167 as RFC 8536 allows for rule times.
    std::optional<std::int32_t> time() {
        // The sign covers the whole value, minutes and seconds included: "-1:30" is -5400, not
        // -3600 + 1800.
        int sign = 1;
        if (accept('-'))
            sign = -1;
        else
            accept('+');
        auto h = number(3);
        if (!h || *h > 167)
            return std::nullopt;
        std::int32_t seconds = *h * 3600;
        if (accept(':')) {
            auto m = number(2);
            if (!m || *m > 59)
                return std::nullopt;
            seconds += *m * 60;
            if (accept(':')) {
                auto sec = number(2);
                if (!sec || *sec > 59)
                    return std::nullopt;
                seconds += *sec;
            }
        }
        return sign * seconds;
    }

    // Reads one switch date: Mm.w.d, Jn or a bare n. Without a "/time" part the default of 7200
    // stays, that is 02:00; "M10.5.0/3" gives month 10, week 5, weekday 0 and time 10800.
    std::optional<PosixRule::When> when() {
        PosixRule::When w;
        using Kind = PosixRule::When::Kind;
        if (accept('M')) {
            auto m = number(2);
            if (!m || *m < 1 || *m > 12 || !accept('.'))
                return std::nullopt;
            auto wk = number(1);
            if (!wk || *wk < 1 || *wk > 5 || !accept('.'))
                return std::nullopt;
            auto d = number(1);
            if (!d || *d > 6)
                return std::nullopt;
            w.kind = Kind::MonthWeekDay;
            w.month = *m;
            w.week = *wk;
            w.weekday = *d;
        } else if (accept('J')) {
            auto d = number(3);
            if (!d || *d < 1 || *d > 365)
                return std::nullopt;
            w.kind = Kind::Julian1;
            w.day = *d;
        } else {
            auto d = number(3);
            if (!d || *d > 365)
                return std::nullopt;
            w.kind = Kind::Julian0;
            w.day = *d;
        }
        if (accept('/')) {
            auto t = time();
            if (!t)
                return std::nullopt;
            w.time = *t;
        }
        return w;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

// Local midnight (as days since 1970) of a rule date in a year.
std::int64_t ruleDay(const PosixRule::When& w, std::int64_t year) {
    using Kind = PosixRule::When::Kind;
    std::int64_t jan1 = daysFromCivil(year, 1, 1);
    switch (w.kind) {
    case Kind::Julian1: // 1..365, February 29 never counted
        // Day 60 means March 1 in each year. In a leap year jan1 + 59 is February 29, so days from
        // 60 on move one further.
        return jan1 + w.day - 1 + (isLeap(year) && w.day >= 60 ? 1 : 0);
    case Kind::Julian0:
        return jan1 + w.day;
    case Kind::MonthWeekDay: {
        std::int64_t first = daysFromCivil(year, w.month, 1);
        // Sunday is 0. The second modulo brings the negative remainders of dates before 1970 back
        // into 0..6.
        int firstWeekday = static_cast<int>(((first + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
        // First matching weekday of the month, then whole weeks on. For M10.5.0 in 2024, October 1
        // is a Tuesday (2): the first Sunday is October 6, four weeks on is November 3, and the
        // loop steps back to October 27.
        std::int64_t day = first + (w.weekday - firstWeekday + 7) % 7 + 7 * (w.week - 1);
        while (day >= first + daysInMonth(year, w.month)) // week 5 means the last one
            day -= 7;
        return day;
    }
    }
    return jan1;
}

} // namespace

std::optional<PosixRule> PosixRule::parse(std::string_view text) {
    RuleReader r(text);
    PosixRule rule;
    auto stdName = r.name();
    auto stdOffset = stdName ? r.time() : std::nullopt;
    if (!stdOffset)
        return std::nullopt;
    // POSIX counts offsets positive west of UTC, so the sign is turned: "CET-1" reads as -3600 and
    // is stored as 3600.
    rule.standard = {-*stdOffset, false, *stdName};
    if (r.done())
        return rule;
    auto dstName = r.name();
    if (!dstName)
        return std::nullopt;
    // Daylight time is one hour ahead of standard time unless the text states an offset of its own
    // after the name.
    LocalTimeType dst{rule.standard.offset + 3600, true, *dstName};
    if (r.peek() != ',' && !r.done()) {
        auto off = r.time();
        if (!off)
            return std::nullopt;
        dst.offset = -*off;
    }
    rule.daylight = dst;
    if (!r.accept(','))
        return std::nullopt; // tzdata footers always give the switch dates
    auto start = r.when();
    if (!start || !r.accept(','))
        return std::nullopt;
    auto end = r.when();
    // Text left over after the second date makes the whole rule invalid.
    if (!end || !r.done())
        return std::nullopt;
    rule.start = *start;
    rule.end = *end;
    return rule;
}

const LocalTimeType& PosixRule::typeAt(std::int64_t t) const {
    if (!daylight)
        return standard;
    // "All year daylight time" rules (start Jan 1 00:00, end Dec 31 24:00 + dst) work out below as well.
    std::int64_t civilYear;
    int month, day;
    // The year whose switch dates count is the one on the zone's standard-time clock, not the UTC
    // year, which can differ around New Year.
    civilFromDays(floorDiv(t + standard.offset, 86400), civilYear, month, day);
    // Each switch time is read on the clock in force just before it: standard for the start,
    // daylight for the end. For "CET-1CEST,M3.5.0,M10.5.0/3" these are 02:00 - 1 h and 03:00 - 2
    // h, both 01:00 UTC.
    auto startUtc = [&](std::int64_t y) { return ruleDay(start, y) * 86400 + start.time - standard.offset; };
    auto endUtc = [&](std::int64_t y) { return ruleDay(end, y) * 86400 + end.time - daylight->offset; };
    std::int64_t s = startUtc(civilYear), e = endUtc(civilYear);
    // When the start comes later in the year than the end, as in the southern hemisphere, daylight
    // time spans New Year and is whatever lies outside [e, s).
    bool inDst = s < e ? (t >= s && t < e) : (t < e || t >= s);
    return inDst ? *daylight : standard;
}

// ---- TZif

namespace {

// Reads forward through the bytes, which must outlive it. u8(), be() and skip() check no bounds:
// has() must have covered the whole stretch beforehand.
class ByteReader {
public:
    explicit ByteReader(const std::string& b) : b_(b) {}
    bool has(std::size_t n) const { return pos_ + n <= b_.size(); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(b_[pos_++]); }
    // Big-endian. Four-byte values are sign-extended, so FF FF FF FF gives -1; readHeader() casts
    // its counts back to unsigned, which restores them.
    std::int64_t be(int bytes) {
        std::uint64_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v = (v << 8) | u8();
        if (bytes == 4)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return static_cast<std::int64_t>(v);
    }
    void skip(std::size_t n) { pos_ += n; }
    std::size_t pos() const { return pos_; }
    const std::string& bytes() const { return b_; }

private:
    const std::string& b_;
    std::size_t pos_ = 0;
};

struct Header {
    char version = 0;
    std::uint32_t isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt;
    // Length of the data block behind a header. A type takes six bytes: a four-byte offset, a
    // daylight flag and an abbreviation index. Leap records hold a time and a four-byte
    // correction, hence timeSize + 4.
    std::size_t dataSize(int timeSize) const {
        return timecnt * static_cast<std::size_t>(timeSize) + timecnt + typecnt * 6 + charcnt +
               leapcnt * static_cast<std::size_t>(timeSize + 4) + isstdcnt + isutcnt;
    }
};

std::optional<Header> readHeader(ByteReader& r) {
    // The 44 bytes are 4 of signature, 1 of version, 15 skipped and six counts of 4, so this one
    // check covers every read below.
    if (!r.has(44) || r.bytes().compare(r.pos(), 4, "TZif") != 0)
        return std::nullopt;
    r.skip(4);
    Header h;
    h.version = static_cast<char>(r.u8());
    r.skip(15);
    h.isutcnt = static_cast<std::uint32_t>(r.be(4));
    h.isstdcnt = static_cast<std::uint32_t>(r.be(4));
    h.leapcnt = static_cast<std::uint32_t>(r.be(4));
    h.timecnt = static_cast<std::uint32_t>(r.be(4));
    h.typecnt = static_cast<std::uint32_t>(r.be(4));
    h.charcnt = static_cast<std::uint32_t>(r.be(4));
    // At least one type is required because typeAt() falls back on types.front(); more than 256
    // could not be reached by one-byte indices. The two indicator counts are either 0 or one per
    // type.
    if (h.typecnt == 0 || h.typecnt > 256 || h.charcnt == 0 || (h.isutcnt && h.isutcnt != h.typecnt) ||
        (h.isstdcnt && h.isstdcnt != h.typecnt))
        return std::nullopt;
    return h;
}

} // namespace

std::optional<ZoneRules> ZoneRules::parseTzif(const std::string& bytes) {
    ByteReader r(bytes);
    auto header = readHeader(r);
    if (!header)
        return std::nullopt;
    int timeSize = 4;
    if (header->version >= '2') {
        // The 64-bit block follows the 32-bit one; it alone covers dates past 2038.
        if (!r.has(header->dataSize(4)))
            return std::nullopt;
        r.skip(header->dataSize(4));
        header = readHeader(r);
        if (!header)
            return std::nullopt;
        timeSize = 8;
    }
    const Header& h = *header;
    // Covers the reads down to the skip of the leap records; a count larger than the file can back
    // ends here, before anything is reserved for it.
    if (!r.has(h.dataSize(timeSize)))
        return std::nullopt;

    ZoneRules rules;
    rules.transitions.reserve(h.timecnt);
    for (std::uint32_t k = 0; k < h.timecnt; ++k) {
        std::int64_t t = r.be(timeSize);
        // Equal times are refused as well as falling ones: the binary searches below need the
        // order.
        if (!rules.transitions.empty() && t <= rules.transitions.back())
            return std::nullopt;
        rules.transitions.push_back(t);
    }
    for (std::uint32_t k = 0; k < h.timecnt; ++k) {
        std::uint8_t index = r.u8();
        // Checked once here, so that lookups can index types directly.
        if (index >= h.typecnt)
            return std::nullopt;
        rules.typeIndices.push_back(index);
    }
    std::vector<std::uint8_t> abbreviationIndices;
    for (std::uint32_t k = 0; k < h.typecnt; ++k) {
        LocalTimeType type;
        type.offset = static_cast<std::int32_t>(r.be(4));
        type.isDst = r.u8() != 0;
        abbreviationIndices.push_back(r.u8());
        rules.types.push_back(type);
    }
    // The abbreviations share one pool of NUL-terminated strings. An index may point into the
    // middle of one, and each name runs from its index to the next NUL, or to the end of the pool.
    std::string chars = bytes.substr(r.pos(), h.charcnt);
    r.skip(h.charcnt);
    for (std::size_t k = 0; k < rules.types.size(); ++k) {
        if (abbreviationIndices[k] >= chars.size())
            return std::nullopt;
        rules.types[k].abbreviation = std::string(chars.c_str() + abbreviationIndices[k]);
    }
    r.skip(h.leapcnt * static_cast<std::size_t>(timeSize + 4) + h.isstdcnt + h.isutcnt);

    // The footer is a rule between two newlines, present only behind the 64-bit block. One that is
    // empty or does not parse leaves the rule unset, and the file is still accepted.
    if (timeSize == 8 && r.has(1) && r.u8() == '\n') {
        std::size_t end = bytes.find('\n', r.pos());
        if (end != std::string::npos && end > r.pos())
            rules.footer = PosixRule::parse(std::string_view(bytes).substr(r.pos(), end - r.pos()));
    }
    return rules;
}

// With no transitions and no footer, typeAt() gives this one type for every instant.
ZoneRules ZoneRules::fixed(std::int32_t offset, std::string abbreviation) {
    ZoneRules rules;
    rules.types.push_back({offset, false, std::move(abbreviation)});
    return rules;
}

// The reference points into this object. Before the first transition the first type holds; after
// the last one, without a footer, its type goes on.
const LocalTimeType& ZoneRules::typeAt(std::int64_t t) const {
    if (transitions.empty())
        return footer ? footer->typeAt(t) : types.front();
    if (t < transitions.front())
        return types.front();
    if (t >= transitions.back() && footer)
        return footer->typeAt(t);
    // upper_bound finds the first transition after t, so the one before it is in force. With
    // transitions 100 and 200, t = 100 gives position 1 and index 0: a transition counts from its
    // own second.
    auto it = std::upper_bound(transitions.begin(), transitions.end(), t);
    return types[typeIndices[static_cast<std::size_t>(it - transitions.begin()) - 1]];
}

std::int32_t ZoneRules::daylightSavingOffsetAt(std::int64_t t) const {
    const LocalTimeType& type = typeAt(t);
    if (!type.isDst)
        return 0;
    // Must match the cases in which typeAt() asks the footer; otherwise the type would be compared
    // with a standard offset from another source.
    bool ruledByFooter = footer && footer->daylight && (transitions.empty() || t >= transitions.back());
    if (ruledByFooter)
        return type.offset - footer->standard.offset;
    // The standard offset is the one of the closest standard-time period before (else after) the instant.
    auto it = std::upper_bound(transitions.begin(), transitions.end(), t);
    // k is tested and then lowered, so the walk starts at the transition in force and ends at
    // index 0.
    for (auto k = it - transitions.begin(); k-- > 0;) {
        const LocalTimeType& before = types[typeIndices[static_cast<std::size_t>(k)]];
        if (!before.isDst)
            return type.offset - before.offset;
    }
    for (auto k = static_cast<std::size_t>(it - transitions.begin()); k < transitions.size(); ++k) {
        const LocalTimeType& after = types[typeIndices[k]];
        if (!after.isDst)
            return type.offset - after.offset;
    }
    // No transition leads to standard time, so the usual one hour is assumed.
    return 3600;
}

} // namespace platform::detail
