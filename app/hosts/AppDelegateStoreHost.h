#pragma once

// The store's host in the running app: the settings record is saved by the application delegate.
// The delegate is not retained (it holds the store's objects, not the other way round); once it
// is gone the store's default answers.

#include "store/StoreHost.h"

#include <memory>

class TuftinAppDelegate;

namespace app {

class AppDelegateStoreHost final : public StoreHost {
public:
    explicit AppDelegateStoreHost(std::weak_ptr<TuftinAppDelegate> delegate) : delegate_(std::move(delegate)) {}

    void saveSettings() override;

private:
    std::weak_ptr<TuftinAppDelegate> delegate_;
};

} // namespace app
