/*
 * Keeps one replaceable host pointer and falls back to a static base host whenever that pointer is
 * null.
 */
#include "scene/SceneHost.h"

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
