#pragma once

// ClassRegistry: class names to factories, so the keyed unarchiver can make the object an
// archive names. The factory makes a bare object; decoding (initWithCoder) fills it in.
// An archive records a class with its superclasses; they are registered with the class.
//
//   ClassRegistry::registerClass<UpgradePacket>("UpgradePacket");
//   ClassRegistry::registerClass<TuftinCharacterStatus>("TuftinCharacterStatus",
//                                                  {"QZCharacterStatusWithRewards", "CharacterStatus"});

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace platform {

class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    // Registering a name again replaces its entry. Thread-safe.
    static void registerClass(const std::string& name, Factory factory, std::vector<std::string> superclasses = {});
    template <class T>
    static void registerClass(const std::string& name, std::vector<std::string> superclasses = {}) {
        registerClass(name, [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); },
                      std::move(superclasses));
        registerType(typeid(T), name);
    }
    static void unregisterClass(const std::string& name);

    static bool isRegistered(const std::string& name);
    // A new object of the class; nullptr for an unknown name (or a factory that fails).
    static std::shared_ptr<Object> create(const std::string& name);
    // The class, its registered superclasses, then "NSObject".
    static std::vector<std::string> classHierarchy(const std::string& name);
    // The name the object's own class was registered under (template form), else its className().
    static std::string nameOf(const Object& object);
    // Whether the object's class is `name`, or was registered with `name` among its superclasses.
    static bool isKindOfClass(const Object& object, const std::string& name);

private:
    static void registerType(const std::type_info& type, const std::string& name);
};

} // namespace platform
