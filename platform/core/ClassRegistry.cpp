/*
 * Keeps two maps in the shared core state, both under classMutex: class names to factories with
 * their superclasses, and C++ types to class names. An object's type leads to its name, the name
 * to its hierarchy, and the hierarchy answers the kind test; creation goes from a name straight to
 * its factory.
 */
#include "platform/core/ClassRegistry.h"

#include "platform/core/detail/CoreState.h"

#include <algorithm>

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
    // Several types may carry the same name, so the whole map is swept; an entry left behind would
    // let nameOf answer a class that is gone.
    std::erase_if(s.classNamesByType, [&](const auto& entry) { return entry.second == name; });
}

void ClassRegistry::registerType(const std::type_info& type, const std::string& name) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.classMutex);
    s.classNamesByType[std::type_index(type)] = name;
}

std::string ClassRegistry::nameOf(const Object& object) {
    {
        auto& s = detail::coreState();
        std::lock_guard lock(s.classMutex);
        if (auto it = s.classNamesByType.find(std::type_index(typeid(object))); it != s.classNamesByType.end())
            return it->second;
    }
    // Reached with the lock released, as className() is virtual and may run code of any subclass.
    return object.className();
}

bool ClassRegistry::isKindOfClass(const Object& object, const std::string& name) {
    // Both calls take the lock themselves, one after the other, so it is not held here.
    const auto hierarchy = classHierarchy(nameOf(object));
    return std::find(hierarchy.begin(), hierarchy.end(), name) != hierarchy.end();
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
        // Copied, so the factory stays valid if the entry is replaced or erased once the lock is
        // released.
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
    // back() is valid because the list starts with the name itself; "NSObject" therefore yields
    // one entry, not two.
    if (out.back() != "NSObject")
        out.push_back("NSObject");
    return out;
}

} // namespace platform
