#pragma once

// SubAnimationsStorage: the overlay animations read so far, by "<animation>/<sub-animation>".
// A miss reads the folder of that name under the add-ons storage folder once; entries are kept
// for the whole run (the shared instance lives in StoreGlobals, whose reset drops it).
// Main thread.

#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <string>

class SubAnimation;

class SubAnimationsStorage : public platform::Object {
public:
    static std::shared_ptr<SubAnimationsStorage> sharedSubAnimationsStorage();

    std::string className() const override { return "SubAnimationsStorage"; }

    std::shared_ptr<SubAnimation> getSubAnimationForAnimation(const std::string& animation,
                                                              const std::string& subAnimation);
    const std::map<std::string, std::shared_ptr<SubAnimation>>& subAnimations() const { return subAnimations_; }

private:
    std::map<std::string, std::shared_ptr<SubAnimation>> subAnimations_;
};
