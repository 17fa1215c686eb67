#pragma once

// ObserverList: callbacks registered under ids and called over a snapshot, so a callback may
// add or remove observers (itself included) while it is called. Its mutex is taken last: no
// callback runs under it.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::detail {

template <class Callback> class ObserverList {
public:
    using Id = std::uint64_t;

    Id add(Callback callback) {
        auto shared = std::make_shared<const Callback>(std::move(callback));
        std::lock_guard lock(mutex_);
        entries_.emplace_back(++lastId_, std::move(shared));
        return lastId_;
    }

    void remove(Id id) {
        std::shared_ptr<const Callback> removed; // released after the lock
        std::lock_guard lock(mutex_);
        auto found = std::find_if(entries_.begin(), entries_.end(), [id](auto& e) { return e.first == id; });
        if (found == entries_.end())
            return;
        removed = std::move(found->second);
        entries_.erase(found);
    }

    template <class... Args> void notify(Args&&... args) const {
        std::vector<std::pair<Id, std::shared_ptr<const Callback>>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = entries_;
        }
        for (auto& entry : snapshot)
            (*entry.second)(args...);
    }

private:
    mutable std::mutex mutex_; // guards the fields below
    std::vector<std::pair<Id, std::shared_ptr<const Callback>>> entries_;
    Id lastId_ = 0;
};

} // namespace platform::detail
