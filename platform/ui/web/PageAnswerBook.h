#pragma once

// PageAnswerBook: what a page helper owes the program and what it may say, kept by the thread that
// reads its answers. A helper runs the engine on outside input, so it is held to its word: every
// answer must answer a request the program sent and that is still open, with the kind that
// answers it (a layout by one layout answer, a picture by one picture answer, a paint by at most
// PageBounds::kMaxTilesAPaint tiles and then its end), and it may log kMaxLogLines lines in all.
// Anything else breaks its word and ends it. A layout answer older than the newest layout asked for
// is read past, never decoded: nobody takes it.
//
//   book.asked(PageMessageKind::layout, serial, now);     // as the request is sent
//   switch (book.admit(frame)) { ... }                    // for each frame the helper sends
//
// One thread at a time (the helper's lock).

#include "platform/ui/web/PageMessage.h"

#include <cstdint>
#include <map>
#include <optional>

namespace platform {

class PageAnswerBook {
public:
    static constexpr std::size_t kMaxLogLines = 100;

    // A request sent at `at` (seconds on any steady clock); those that are not answered are not
    // counted.
    void asked(PageMessageKind kind, std::uint64_t serial, double at);

    enum class Verdict {
        read,  // read and handle it
        skip,  // read past it: it answers a layout nobody takes any more
        broken // it was not asked for: the helper is ended
    };
    // For each frame's header, before its payload is read; an admitted answer closes its request
    // (a tile does not: its paint's end does).
    Verdict admit(const PageFrame& frame);

    // When the oldest request still open was asked; nothing when none is.
    std::optional<double> oldestOpen() const;
    bool anyOpen() const { return !open_.empty(); }

private:
    struct Request {
        PageMessageKind kind;
        double at;
        std::size_t tiles = 0;
    };
    std::map<std::uint64_t, Request> open_;
    std::uint64_t newestLayout_ = 0;
    std::size_t logLines_ = 0;
};

} // namespace platform
