#include "platform/core/ClassRegistry.h"

#include "platform/core/detail/CoreState.h"

namespace platform {

void ClassRegistry::registerClass(const std::string& name, Factory factory, std::vector<std::string> superclasses) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.classMutex);
    s.classes[name] = detail::ClassEntry{std::move(factory), std::move(superclasses)};
}

void ClassRegistry::unregisterClass(const std::string& name) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.classMutex);
    s.classes.erase(name);
}

bool ClassRegistry::isRegistered(const std::string& name) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.classMutex);
    return s.classes.contains(name);
}

std::shared_ptr<Object> ClassRegistry::create(const std::string& name) {
    Factory factory;
    {
        auto& s = detail::coreState();
        std::lock_guard lock(s.classMutex);
        auto it = s.classes.find(name);
        if (it == s.classes.end())
            return nullptr;
        factory = it->second.factory;
    }
    // Called outside the lock: a constructor may register or look up classes itself.
    return factory ? factory() : nullptr;
}

std::vector<std::string> ClassRegistry::classHierarchy(const std::string& name) {
    std::vector<std::string> out{name};
    {
        auto& s = detail::coreState();
        std::lock_guard lock(s.classMutex);
        if (auto it = s.classes.find(name); it != s.classes.end())
            out.insert(out.end(), it->second.superclasses.begin(), it->second.superclasses.end());
    }
    if (out.back() != "NSObject")
        out.push_back("NSObject");
    return out;
}

} // namespace platform
