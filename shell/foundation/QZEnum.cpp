#include "shell/foundation/QZEnum.h"

#include <mutex>
#include <vector>

std::shared_ptr<QZEnum> QZEnum::create(unsigned ordinal, std::string name) {
    // Never destroyed, and never reset: an enumeration value must outlive every holder.
    static auto* all = new std::vector<std::shared_ptr<QZEnum>>();
    static std::mutex mutex;
    auto value = std::make_shared<QZEnum>(ordinal, std::move(name));
    std::lock_guard lock(mutex);
    all->push_back(value);
    return value;
}
