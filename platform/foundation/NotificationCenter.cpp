/*
 * Keeps observers in one list under a mutex and calls their blocks with the mutex released. A post
 * works on a copy of the list, while a removal takes entries out of the list and also flags them,
 * which is how a post already under way learns of it. Blocks may therefore post, add or remove
 * observers themselves without deadlock.
 */
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// Shared between the list and the copies that posts walk. Apart from the removed flag, nothing
// here changes once the observer is in the list, so post reads the fields without the lock.
struct NotificationCenter::Observer {
    Token token = 0;
    bool hasOwner = false;
    std::weak_ptr<Object> owner;
    std::string name;
    bool hasObject = false;
    std::weak_ptr<Object> object;
    Block block;
    std::atomic<bool> removed{false};

    // Compares ownership rather than addresses, so a new object at a dead owner's address does not
    // match. The owner must still be held by a shared_ptr: inside its own destructor the key has
    // expired and nothing matches.
    bool sameOwner(const Object& other) const {
        auto key = other.weak_from_this();
        return hasOwner && !key.expired() && !owner.owner_before(key) && !key.owner_before(owner);
    }
};

struct NotificationCenter::Impl {
    mutable std::mutex mutex; // guards the fields below
    std::vector<std::shared_ptr<Observer>> observers;
    Token lastToken = 0;
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may be removed from destructors that run during exit.
    static const std::shared_ptr<NotificationCenter>& center =
        *new std::shared_ptr<NotificationCenter>(std::make_shared<NotificationCenter>());
    return *center;
}

void NotificationCenter::resetDefault() {
    defaultCenter().removeIf([](const Observer&) { return true; });
}

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Token NotificationCenter::addObserver(std::weak_ptr<Object> owner, std::string name,
                                                          const std::shared_ptr<Object>& object,
                                                          Block block) {
    auto observer = std::make_shared<Observer>();
    // An owner handle that never pointed anywhere is "no owner"; an expired one stays an owner.
    std::weak_ptr<Object> none;
    observer->hasOwner = owner.owner_before(none) || none.owner_before(owner);
    observer->owner = std::move(owner);
    observer->name = std::move(name);
    // Kept apart from the weak pointer, which cannot tell "any sender" from a sender that is gone.
    observer->hasObject = object != nullptr;
    observer->object = object;
    observer->block = std::move(block);
    std::lock_guard lock(impl_->mutex);
    // Incremented first, so tokens start at 1 and 0 stays free.
    observer->token = ++impl_->lastToken;
    impl_->observers.push_back(std::move(observer));
    return impl_->lastToken;
}

// The predicate runs under the lock, so it must not call back into the centre.
void NotificationCenter::removeIf(const std::function<bool(const Observer&)>& matches) {
    std::vector<std::shared_ptr<Observer>> removed; // blocks are released after the lock
    // Declared after the vector so that it is destroyed first. A block's captures may remove
    // observers as they die, which would lock the mutex a second time.
    std::lock_guard lock(impl_->mutex);
    auto& observers = impl_->observers;
    for (auto it = observers.begin(); it != observers.end();) {
        if (matches(**it)) {
            (*it)->removed = true;
            removed.push_back(std::move(*it));
            it = observers.erase(it);
        } else {
            ++it;
        }
    }
}

void NotificationCenter::removeObserver(Token token) {
    if (token != 0)
        removeIf([token](const Observer& o) { return o.token == token; });
}

void NotificationCenter::removeObserver(const Object& owner) {
    removeIf([&owner](const Observer& o) { return o.sameOwner(owner); });
}

void NotificationCenter::removeObserver(const Object& owner, std::string_view name) {
    removeIf([&owner, name](const Observer& o) { return o.name == name && o.sameOwner(owner); });
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Observer>> snapshot;
    {
        std::lock_guard lock(impl_->mutex);
        snapshot = impl_->observers;
    }
    for (auto& observer : snapshot) {
        if (observer->removed)
            continue;
        if (!observer->name.empty() && observer->name != notification.name)
            continue;
        if (observer->hasObject) {
            auto sender = observer->object.lock();
            if (!sender || sender != notification.object)
                continue;
        }
        std::shared_ptr<Object> owner; // keeps the owner alive through its call
        if (observer->hasOwner) {
            owner = observer->owner.lock();
            if (!owner) {
                // Takes the lock again, which is possible because the loop walks the copy; erasing
                // from the list leaves the loop undisturbed.
                removeObserver(observer->token);
                continue;
            }
        }
        observer->block(notification);
    }
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->observers.size();
}

} // namespace platform
