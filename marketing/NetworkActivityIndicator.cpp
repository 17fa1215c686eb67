/*
 * Counts running operations under one mutex and shows the status bar's indicator while the count
 * is above zero. Both statics are made on first use.
 */
#include "marketing/NetworkActivityIndicator.h"

#include "shell/net/QZNetworkActivityIndicator.h"

#include "platform/ui/app/Application.h"

#include <mutex>

namespace {

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

int& counter() {
    static int count = 0;
    return count;
}

} // namespace

void NetworkActivityIndicator::init() {
    {
        // The inner scope releases the lock before the application's own indicator is reset.
        std::lock_guard guard(lock());
        counter() = 0;
    }
    QZNetworkActivityIndicator::init();
}

void NetworkActivityIndicator::on() {
    std::lock_guard guard(lock());
    ++counter();
    platform::Application::shared().setNetworkActivityIndicatorVisible(counter() != 0);
}

void NetworkActivityIndicator::off() {
    std::lock_guard guard(lock());
    // An unmatched off leaves the count at 0 instead of making it negative.
    if (counter() > 0)
        --counter();
    platform::Application::shared().setNetworkActivityIndicatorVisible(counter() != 0);
}

int NetworkActivityIndicator::count() {
    std::lock_guard guard(lock());
    return counter();
}
