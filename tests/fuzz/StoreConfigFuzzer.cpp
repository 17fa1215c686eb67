// The store simulator's "config.json" as a manual run writes it: parsed, and a valid one drives a
// store that lists its products and settles a payment for each as the config says.

#include "FuzzSupport.h"

#include "platform/core/CoreState.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/store/PaymentQueue.h"
#include "platform/store/ProductsRequest.h"
#include "platform/store/StoreSimulator.h"
#include "platform/testing/ManualClockScope.h"

#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto config = platform::StoreSimulatorConfig::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!config)
        return 0;
    fuzz::clearHome();
    {
        platform::ManualClockScope scope;
        auto store = platform::StoreSimulator::create(fuzz::home() + "/store", *config);
        platform::Services::install<platform::StoreService>(store);
        std::set<std::string> ids;
        for (const auto& product : config->products)
            if (ids.size() < 8)
                ids.insert(product.productIdentifier);
        auto request = platform::ProductsRequest::create(ids);
        request->start();
        for (const auto& id : ids)
            platform::PaymentQueue::defaultQueue().addPayment({id});
        const double delay = config->outcome.delay;
        platform::RunLoop::main().runFor(delay >= 0 && delay <= 60 ? delay + 1 : 1);
    }
    platform::Services::reset();
    platform::resetCoreStateForTesting();
    return 0;
}
