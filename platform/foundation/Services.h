#pragma once

// Services: the backends of outside services (store, ad networks, social accounts...), one per
// interface type. A library registers a factory for its default backend (a simulator); the
// program or a test installs another. Thread-safe.
//
//   Services::registerFactory<StoreBackend>([] { return std::make_shared<StoreSimulator>(); });
//   Services::install<StoreBackend>(fakeStore);     // in a test
//   auto store = Services::get<StoreBackend>();     // fakeStore
//   Services::reset();                              // test teardown: defaults again

#include <functional>
#include <memory>
#include <typeindex>

namespace platform {

class Services {
public:
    // The installed backend; else the one the registered factory made (made once, then kept);
    // else null.
    template <class T> static std::shared_ptr<T> get() {
        return std::static_pointer_cast<T>(getErased(typeid(T)));
    }
    template <class T> static void install(std::shared_ptr<T> backend) {
        installErased(typeid(T), std::static_pointer_cast<void>(std::move(backend)));
    }
    template <class T> static void registerFactory(std::function<std::shared_ptr<T>()> factory) {
        registerErased(typeid(T),
                       [factory = std::move(factory)] { return std::static_pointer_cast<void>(factory()); });
    }
    // Test-only: forgets installed and made backends; registered factories stay.
    static void reset();

private:
    using Factory = std::function<std::shared_ptr<void>()>;
    static std::shared_ptr<void> getErased(std::type_index type);
    static void installErased(std::type_index type, std::shared_ptr<void> backend);
    static void registerErased(std::type_index type, Factory factory);
};

} // namespace platform
