/*
 * Registers the GLES renderer's factory with Services on the first call, then returns whichever
 * factory Services holds at each call.
 */
#include "minigames/toilet/RollRenderer.h"

#include "minigames/toilet/GlesRollRenderer.h"

#include "platform/foundation/Services.h"

#include <mutex>

std::shared_ptr<RollRendererFactory> RollRendererFactory::shared() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::Services::registerFactory<RollRendererFactory>(
            [] { return std::make_shared<GlesRollRenderer::Factory>(); });
    });
    return platform::Services::get<RollRendererFactory>();
}
