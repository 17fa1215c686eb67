#pragma once

// The audio engine's process-wide state; it lives in SceneGlobals.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class AQPlayer;
class AudioSessionListener;

// The players alive now. A player enters at construction and leaves at destruction, so work
// posted for a player (a restart after its stop report) runs only while it is still alive. The
// pointers are never used outside withLive, whose lock a leaving player waits for.
class LivePlayers {
public:
    std::uint64_t enter(AQPlayer* player);
    void leave(std::uint64_t id);
    // Runs fn with the player when it is still alive and answers whether it was.
    bool withLive(std::uint64_t id, const std::function<void(AQPlayer&)>& fn);
    bool contains(std::uint64_t id) const;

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
