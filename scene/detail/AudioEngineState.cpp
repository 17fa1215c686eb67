#include "scene/detail/AudioEngineState.h"

#include "scene/AudioSessionListener.h"

std::uint64_t LivePlayers::enter(AQPlayer* player) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = ++lastId_;
    players_.emplace(id, player);
    return id;
}

void LivePlayers::leave(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    players_.erase(id);
}

bool LivePlayers::withLive(std::uint64_t id, const std::function<void(AQPlayer&)>& fn) {
    std::lock_guard lock(mutex_);
    auto found = players_.find(id);
    if (found == players_.end())
        return false;
    fn(*found->second);
    return true;
}

bool LivePlayers::contains(std::uint64_t id) const {
    std::lock_guard lock(mutex_);
    return players_.count(id) > 0;
}
