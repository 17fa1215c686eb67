/*
 * Keeps one atomic process-wide counter, raised by retain() and lowered by release(). A Token
 * stands for one such pair: begin() raises the count and marks the token held, and moving the
 * token passes that mark on, so the count is given back once.
 */
#include "platform/foundation/threads/BackgroundActivity.h"

#include "platform/foundation/threads/RunLoop.h"

#include <atomic>
#include <cassert>

namespace platform {

namespace {

std::atomic<std::size_t>& activityCount() {
    static std::atomic<std::size_t> count{0};
    return count;
}

} // namespace

BackgroundActivity::Token& BackgroundActivity::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        // Gives back the count this token already held; otherwise overwriting held_ would leave it
        // raised for good.
        reset();
        held_ = other.held_;
        other.held_ = false;
    }
    return *this;
}

void BackgroundActivity::Token::reset() {
    if (!held_)
        return;
    held_ = false;
    BackgroundActivity::release();
}

BackgroundActivity::Token BackgroundActivity::begin() {
    retain();
    Token token;
    token.held_ = true;
    return token;
}

void BackgroundActivity::retain() {
    ++activityCount();
}

void BackgroundActivity::release() {
    // fetch_sub answers the earlier value, so 1 means the count has just become 0.
    std::size_t before = activityCount().fetch_sub(1);
    assert(before > 0 && "background activity released more often than retained");
    // The main loop's driver may be waiting for the count to reach zero.
    if (before == 1)
        RunLoop::main().wakeUp();
}

bool BackgroundActivity::isIdle() {
    return activityCount().load() == 0;
}

std::size_t BackgroundActivity::count() {
    return activityCount().load();
}

} // namespace platform
