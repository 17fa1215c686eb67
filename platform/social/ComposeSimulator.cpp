/*
 * Keeps a scripted answer per network and a growing list of the sheets shown, each entry reached
 * later by the number that record() returned.
 */
#include "platform/social/ComposeSimulator.h"

#include "platform/foundation/Services.h"

#include <mutex>

namespace platform {

std::shared_ptr<ComposeSimulator> ComposeSimulator::shared() {
    static std::once_flag once;
    std::call_once(once, [] {
        Services::registerFactory<ComposeSimulator>([] { return std::make_shared<ComposeSimulator>(); });
    });
    return Services::get<ComposeSimulator>();
}

std::optional<ComposeResult> ComposeSimulator::resultFor(ComposeServiceType type) const {
    const auto it = results_.find(type);
    if (it != results_.end())
        return it->second;
    return userAnswers_ ? std::nullopt : std::optional<ComposeResult>(ComposeResult::done);
}

std::size_t ComposeSimulator::record(Sheet sheet) {
    sheets_.push_back(std::move(sheet));
    // The new size is the number of the entry just added, so 0 is left to mean "not recorded".
    return sheets_.size();
}

} // namespace platform
