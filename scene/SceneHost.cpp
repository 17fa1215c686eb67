#include "scene/SceneHost.h"

#include "shell/net/QZAppUrlUtils.h"
#include "shell/VessioAppDelegate.h"

#include "platform/foundation/data/Url.h"

namespace {

std::shared_ptr<SceneHost>& installedHost() {
    static std::shared_ptr<SceneHost> host;
    return host;
}

} // namespace

SceneHost& SceneHost::shared() {
    static SceneHost base;
    auto& host = installedHost();
    return host ? *host : base;
}

void SceneHost::install(std::shared_ptr<SceneHost> host) {
    installedHost() = std::move(host);
}

std::optional<std::string> SceneHost::startUrl() {
    return VessioAppDelegate::getDelegate()->startUrl();
}

void SceneHost::clearStartUrl() {
    VessioAppDelegate::getDelegate()->setStartUrl(std::nullopt);
}

bool SceneHost::isValidAppUrl(const std::optional<std::string>& url) {
    if (!url)
        return false;
    auto parsed = platform::Url::parse(*url);
    return parsed && QZAppUrlUtils::isValidAppUrl(*parsed);
}

bool SceneHost::openAppUrl(const std::string& url, const std::shared_ptr<platform::ViewController>& parent,
                           const std::function<void()>& onWillOpen) {
    auto parsed = platform::Url::parse(url);
    return parsed && QZAppUrlUtils::openAppUrl(*parsed, parent, onWillOpen);
}

bool SceneHost::isChildModeActive() {
    return VessioAppDelegate::getDelegate()->isChildModeActive();
}

bool SceneHost::isSingleSignOnStart() {
    return VessioAppDelegate::getDelegate()->isSingleSignOnStart();
}

void SceneHost::startPrecachingAds() {
    auto delegate = VessioAppDelegate::getDelegate();
    delegate->setCanStartPrecachingAds(true);
    delegate->startPrecachingAds();
}
