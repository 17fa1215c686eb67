#pragma once

// QZMirrowUpdateResources: decodes the sounds an update brought ("update/SoundsM4A") and adds
// them to the sound folder, replacing their namesakes and keeping every other sound. It is
// planned while any of its marker files is missing from the sound folder.

#include "app/convert/QZSoundsConvertOperation.h"

#include <string>
#include <vector>

class QZMirrowUpdateResources : public QZSoundsConvertOperation {
public:
    static constexpr const char* kBundleFolder = "update/SoundsM4A";

    using QZSoundsConvertOperation::QZSoundsConvertOperation;

    // The files whose presence in the sound folder says the update's sounds are there.
    static std::vector<std::string> upgradeResources();
    static bool areResourcesUpgraded();

    bool executeTask() override;
};
