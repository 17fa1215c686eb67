/*
 * Holds one backend per type behind a single mutex, building it from its registered factory when
 * first asked for. An installed backend is found before any factory is tried.
 */
#include "platform/foundation/Services.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

struct Registry {
    std::mutex mutex;
    // A shared_ptr<void> keeps the deleter it was created with, so backends are destroyed
    // correctly without their type.
    std::map<std::type_index, std::shared_ptr<void>> backends;
    std::map<std::type_index, std::function<std::shared_ptr<void>()>> factories;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

std::shared_ptr<void> Services::getErased(std::type_index type) {
    auto& r = registry();
    Factory factory;
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.backends.find(type); it != r.backends.end())
            return it->second;
        auto f = r.factories.find(type);
        if (f == r.factories.end())
            return nullptr;
        // Copied so that it can be called after the lock is released, even if another thread
        // registers a new one meanwhile.
        factory = f->second;
    }
    // Made outside the lock: a backend may ask for other services while it is built.
    auto made = factory();
    std::lock_guard lock(r.mutex);
    return r.backends.emplace(type, std::move(made)).first->second; // a racing get keeps the first
}

void Services::installErased(std::type_index type, std::shared_ptr<void> backend) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.backends[type] = std::move(backend);
}

void Services::registerErased(std::type_index type, Factory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.factories[type] = std::move(factory);
}

void Services::reset() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // The factories stay, so the next request builds a fresh backend.
    r.backends.clear();
}

} // namespace platform
