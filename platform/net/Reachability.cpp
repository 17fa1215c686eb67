/*
 * Turns a backend's raw change signals into notifications of real status changes. The listener, on
 * whatever thread the backend calls it, only posts to the run loop that startNotifier was called
 * on; there statusMayHaveChanged asks again and compares with lastStatus_. A nonzero listener_
 * means watching.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/net/NetServices.h"

namespace platform {

// Defined here alone, so code elsewhere cannot make one and has to use create().
struct Reachability::Private {};

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    registerNetServices();
    return create(Services::get<ReachabilityBackend>());
}

std::shared_ptr<Reachability> Reachability::create(std::shared_ptr<ReachabilityBackend> backend) {
    return std::make_shared<Reachability>(Private{}, std::move(backend));
}

Reachability::Reachability(const Private&, std::shared_ptr<ReachabilityBackend> backend)
    : backend_(std::move(backend)) {}

Reachability::~Reachability() {
    stopNotifier();
}

NetworkStatus Reachability::currentReachabilityStatus() const {
    return backend_ ? backend_->currentStatus() : NetworkStatus::None;
}

bool Reachability::startNotifier() {
    if (!backend_)
        return false;
    if (listener_ != 0)
        return true;
    // The baseline for later comparisons: a first signal that leaves the status as it is now posts
    // nothing.
    lastStatus_ = backend_->currentStatus();
    auto loop = std::static_pointer_cast<RunLoop>(RunLoop::current().shared_from_this());
    std::weak_ptr<RunLoop> weakLoop = loop;
    listener_ = backend_->addListener([weakLoop, weak = weak_from_this()] {
        if (auto target = weakLoop.lock())
            target->post([weak] {
                if (auto self = std::static_pointer_cast<Reachability>(weak.lock()))
                    self->statusMayHaveChanged();
            });
    });
    return true;
}

void Reachability::stopNotifier() {
    if (listener_ != 0 && backend_)
        backend_->removeListener(std::exchange(listener_, 0));
}

void Reachability::statusMayHaveChanged() {
    // A check posted before stopNotifier may still run after it.
    if (listener_ == 0)
        return;
    NetworkStatus status = backend_->currentStatus();
    if (status == lastStatus_)
        return;
    lastStatus_ = status;
    NotificationCenter::defaultCenter().post(kChangedNotification, shared_from_this());
}

} // namespace platform
