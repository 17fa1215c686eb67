#pragma once

// QZTuftinSettingsController: the product's settings registry. It registers the product's items
// and builds the three sections of the settings screen.

#include "shell/settings/QZSettingsController.h"

class QZTuftinSettingsController : public QZSettingsController {
public:
    std::string className() const override { return "QZTuftinSettingsController"; }

    // Daily reminder (on/off, time), toothbrush timer, longer listening, recorded videos, child
    // mode, clearing logins and the toy chat.
    void createCustomSettings() override;
    // Reminder section, listening section, then "Facebook & YouTube".
    void createCustomGroups(std::vector<std::shared_ptr<QZSettingsGroup>>& groups) override;
};
