#pragma once

// Object: the base of every shared object. Lifetime is std::shared_ptr (make objects with
// std::make_shared); what is not retained (delegates, parents) is held as std::weak_ptr.

#include <memory>
#include <string>

namespace platform {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // The class name recorded in archives and logs; subclasses that are archived override it.
    virtual std::string className() const { return "NSObject"; }
    // The text `%@` prints for the object: "<ClassName: 0x...>" unless a subclass says more.
    virtual std::string description() const;

    template <class T> std::shared_ptr<T> sharedAs() { return std::dynamic_pointer_cast<T>(shared_from_this()); }
    template <class T> std::weak_ptr<T> weakAs() { return sharedAs<T>(); }
};

} // namespace platform
