#pragma once

// The audio engine's process-wide state; it lives in SceneGlobals.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class AQPlayer;
class AudioSessionListener;

// The players alive now. A player enters at construction and leaves at destruction, so work
// posted for a player (a restart after its stop report) finds it only while it is still alive.
// The pointers are used only under the lock, which a leaving player waits for.
class LivePlayers {
public:
    std::uint64_t enter(AQPlayer* player);
    void leave(std::uint64_t id);
    // The player, held, when it is alive and owned by a shared_ptr; else null (also while it is
    // being destroyed).
    std::shared_ptr<AQPlayer> find(std::uint64_t id) const;

private:
    mutable std::mutex mutex_;
    std::map<std::uint64_t, AQPlayer*> players_;
    std::uint64_t lastId_ = 0; // ids are never reused, so a new player never answers for a gone one
};

struct AudioEngineState {
    LivePlayers livePlayers;
    // AudioSessionListener::sharedListener(), made on first use (main thread).
    std::shared_ptr<AudioSessionListener> sessionListener;
};
