#pragma once

// ManualClockTest: a GoogleTest fixture base whose SetUp installs a ManualClockScope and whose
// TearDown removes it. Override executorKind() for a ManualExecutor.
//
//   class SaveTest : public platform::ManualClockTest {};
//   TEST_F(SaveTest, SavesAfterOneSecond) { ...; runFor(0.999); EXPECT_FALSE(saved); runFor(0.001); ... }

#include "platform/testing/ManualClockScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

class ManualClockTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual ManualClockScope::ExecutorKind executorKind() const {
        return ManualClockScope::ExecutorKind::Inline;
    }

    ManualClock& clock() { return scope_->clock(); }
    // With ExecutorKind::Manual; else null.
    const std::shared_ptr<ManualExecutor>& manualExecutor() const { return scope_->manualExecutor(); }

    // Shorthands for the main run loop.
    void runFor(double seconds);
    bool runUntil(const std::function<bool()>& predicate, double timeout);
    void runUntilIdle();

private:
    std::optional<ManualClockScope> scope_;
};

} // namespace platform
