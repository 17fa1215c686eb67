#pragma once

// BackgroundActivity: a process-wide count of work in flight off the main thread that may still
// post to the main loop. A ThreadExecutor task counts while it runs, and a worker run loop while
// it is inside a run call with work queued or running; a thread of one's own holds a Token.
//
// On a manual clock the main loop's driver does not move time while the count is above zero: it
// waits, running whatever is posted meanwhile, so background work takes no clock time and tests
// stay deterministic. Work that itself waits for the clock to move (for a timer, for the virtual
// audio device) must not hold a token while it waits, or the driver and the work wait for each
// other.

#include <cstddef>

namespace platform {

class BackgroundActivity {
public:
    // Counts one piece of work for its lifetime. Movable, not copyable.
    class Token {
    public:
        Token() = default;
        Token(Token&& other) noexcept : held_(other.held_) { other.held_ = false; }
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { reset(); }

        void reset();
        explicit operator bool() const { return held_; }

    private:
        friend class BackgroundActivity;
        bool held_ = false;
    };

    static Token begin();

    // Raw counting, for owners that track their own busy state. Each release matches one retain.
    static void retain();
    static void release();

    static bool isIdle();
    static std::size_t count();
};

} // namespace platform
