/*
 * Checks how a service is found by its type. A registered factory makes the default on first
 * request, and an installed object takes its place. Registrations are process-wide, so the fixture
 * resets after each test.
 */
#include "platform/foundation/Services.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual std::string greet() const = 0;
};
struct SimulatedGreeter : Greeter {
    std::string greet() const override { return "simulated"; }
};
struct FakeGreeter : Greeter {
    std::string greet() const override { return "fake"; }
};
struct Unregistered {};
struct Outer {
    std::shared_ptr<Greeter> inner;
};

class ServicesTest : public ::testing::Test {
protected:
    void TearDown() override { Services::reset(); }
};

} // namespace

TEST_F(ServicesTest, DefaultInstalledAndReset) {
    int made = 0;
    // The counter is captured by reference, so it shows how often the factory ran.
    Services::registerFactory<Greeter>([&made] {
        ++made;
        return std::make_shared<SimulatedGreeter>();
    });
    auto first = Services::get<Greeter>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->greet(), "simulated");
    EXPECT_EQ(Services::get<Greeter>(), first); // made once, then kept
    EXPECT_EQ(made, 1);

    auto fake = std::make_shared<FakeGreeter>();
    Services::install<Greeter>(fake);
    EXPECT_EQ(Services::get<Greeter>(), fake);

    // Reset drops the fake and the kept default but not the factory, which therefore runs a second
    // time.
    Services::reset();
    EXPECT_EQ(Services::get<Greeter>()->greet(), "simulated");
    EXPECT_EQ(made, 2);
    EXPECT_EQ(Services::get<Unregistered>(), nullptr);
}

TEST_F(ServicesTest, FactoryMayAskForAnotherService) {
    Services::registerFactory<Greeter>([] { return std::make_shared<SimulatedGreeter>(); });
    // This factory calls get while another get is running, so a plain mutex held around factories
    // would deadlock.
    Services::registerFactory<Outer>([] { return std::make_shared<Outer>(Outer{Services::get<Greeter>()}); });
    auto outer = Services::get<Outer>();
    ASSERT_TRUE(outer && outer->inner);
    EXPECT_EQ(outer->inner, Services::get<Greeter>());
}
