/*
 * Creates the application's delegate and connects the subsystems to it through host objects. The
 * store's host is built around the delegate itself, so the delegate must exist before install() is
 * called; the shell's, the ads' and the grid's hosts are built without it.
 */
#include "app/TuftinAppDelegate.h"

#include "app/hosts/AppAdsHost.h"
#include "app/hosts/AppDelegateStoreHost.h"
#include "app/hosts/AppGridHost.h"
#include "app/hosts/AppShellHost.h"
#include "app/hosts/TuftinSceneHost.h"

#include "marketing/RiduZoviRido.h"
#include "store/StoreGlobals.h"

#include "platform/ui/app/Application.h"

std::shared_ptr<TuftinAppDelegate> TuftinAppDelegate::create() {
    return std::make_shared<TuftinAppDelegate>();
}

void TuftinAppDelegate::install(const std::shared_ptr<TuftinAppDelegate>& delegate) {
    VessioAppDelegate::install(delegate);
    ShellHost::install(std::make_shared<app::AppShellHost>());
    AdsHost::install(std::make_shared<app::AppAdsHost>());
    StoreGlobals::shared().host = std::make_shared<app::AppDelegateStoreHost>(delegate);
    RiduZoviRido::setHost(std::make_shared<app::AppGridHost>());
    TuftinSceneHost::install();
}
