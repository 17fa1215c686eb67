#pragma once

// NotificationCenter: named notices between loosely coupled objects.
//
// post() delivers synchronously, on the posting thread, to the observers registered when the
// post began (a snapshot): one removed during the post is skipped if not yet called, one added
// waits for the next post. Observers are called in the order they were added. Thread-safe; a
// removal on one thread does not wait for a delivery running on another.
//
// An observer may name an owner (held weakly): removeObserver(owner) removes all of its
// observers, and an owner that is gone is no longer called. Each call holds the owner alive
// for its duration.
//
//   token_ = NotificationCenter::defaultCenter().addObserver(weak_from_this(), "balanceChanged", nullptr,
//       [weak = weak_from_this()](const Notification&) { ... });

#include "platform/core/Object.h"
#include "platform/foundation/Notification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class NotificationCenter final : public Object {
public:
    using Token = std::uint64_t; // 0 is never a token
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();
    // Test-only: removes every observer of the default centre.
    static void resetDefault();

    NotificationCenter();
    ~NotificationCenter() override;

    // Observes notices named `name` (every name when empty) sent by `object` (any sender when
    // null; the sender is held weakly, and once it is gone the observer matches nothing).
    Token addObserver(std::weak_ptr<Object> owner, std::string name, const std::shared_ptr<Object>& object,
                      Block block);
    Token addObserver(std::string name, const std::shared_ptr<Object>& object, Block block) {
        return addObserver({}, std::move(name), object, std::move(block));
    }

    void removeObserver(Token token);
    // Every observer registered with this owner (only with that name in the second form).
    void removeObserver(const Object& owner);
    void removeObserver(const Object& owner, std::string_view name);

    void post(const Notification& notification);
    void post(std::string name, std::shared_ptr<Object> object = nullptr, Dictionary userInfo = {}) {
        post(Notification{std::move(name), std::move(object), std::move(userInfo)});
    }

    std::size_t observerCount() const;

private:
    struct Impl;
    struct Observer;
    void removeIf(const std::function<bool(const Observer&)>& matches);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
