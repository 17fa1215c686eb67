/*
 * Maps ids to raw player pointers under one mutex, so that later work can carry an id and trade it
 * for an owning pointer.
 */
#include "scene/detail/AudioEngineState.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AudioSessionListener.h"

std::uint64_t LivePlayers::enter(AQPlayer* player) {
    std::lock_guard lock(mutex_);
    // The increment comes first, so the first id is 1.
    const std::uint64_t id = ++lastId_;
    players_.emplace(id, player);
    return id;
}

void LivePlayers::leave(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    players_.erase(id);
}

std::shared_ptr<AQPlayer> LivePlayers::find(std::uint64_t id) const {
    std::lock_guard lock(mutex_);
    auto found = players_.find(id);
    if (found == players_.end())
        return nullptr;
    return std::dynamic_pointer_cast<AQPlayer>(found->second->weak_from_this().lock());
}
