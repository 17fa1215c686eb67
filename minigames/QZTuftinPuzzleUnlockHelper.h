#pragma once

// QZTuftinPuzzleUnlockHelper: this product's rules for unlocking puzzle pictures, over the
// character status's puzzle data. It keeps the status.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class CharacterStatus;

class QZTuftinPuzzleUnlockHelper : public platform::Object {
public:
    static std::shared_ptr<QZTuftinPuzzleUnlockHelper> initWithCharacterStatus(std::shared_ptr<CharacterStatus> status) {
        auto helper = std::make_shared<QZTuftinPuzzleUnlockHelper>();
        helper->status_ = std::move(status);
        return helper;
    }
    std::string className() const override { return "QZTuftinPuzzleUnlockHelper"; }

    const std::shared_ptr<CharacterStatus>& characterStatus() const { return status_; }

private:
    std::shared_ptr<CharacterStatus> status_;
};
