#pragma once

// Internal to platform/core: the one home of the library's process-wide state.

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform::detail {

struct ClassEntry {
    ClassRegistry::Factory factory;
    std::vector<std::string> superclasses;
};

struct CoreState {
    std::mutex randomMutex;
    std::shared_ptr<Random> random;

    std::mutex logMutex;
    std::vector<std::pair<Log::SinkId, std::shared_ptr<const Log::Sink>>> sinks;
    Log::SinkId nextSinkId = 1;
    bool logToStandardError = true;

    std::mutex terminateMutex;
    std::function<void(int)> terminateHook;

    std::mutex classMutex;
    std::map<std::string, ClassEntry, std::less<>> classes;
    // The C++ type behind each name registered through the template form.
    std::map<std::type_index, std::string> classNamesByType;
};

CoreState& coreState();

} // namespace platform::detail
