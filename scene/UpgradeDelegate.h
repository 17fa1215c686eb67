#pragma once

// UpgradeDelegate: what the no-ads upgrade screen (store/Upgrade) tells and asks the scene that
// opened it. Declared beside the scene, which implements it, so the scene needs no store header.

#include <memory>

class Upgrade;

class UpgradeDelegate {
public:
    virtual ~UpgradeDelegate() = default;
    virtual void upgradeVannicCharacterClose(const std::shared_ptr<Upgrade>& upgrade) { (void)upgrade; }
    // Optional: the defaults answer false, "not implemented".
    virtual bool upgradeUserInterface() { return false; }
    // Called on a background thread.
    virtual bool convertCompressedSoundsToWAVE() { return false; }
};
