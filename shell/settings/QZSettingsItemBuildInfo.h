/*
 * Declares a display-only settings item that carries a revision beside the inherited key and name.
 */
#pragma once

// QZSettingsItemBuildInfo: a row showing the build (its name) and the source revision.

#include "shell/settings/QZSettingsItem.h"

class QZSettingsItemBuildInfo : public QZSettingsItem {
public:
    QZSettingsItemBuildInfo(std::string key, std::string revision, std::string name);

    static std::shared_ptr<QZSettingsItemBuildInfo>
    settingWithKey(const std::string& key, const std::string& revision, const std::string& name);

    std::string className() const override { return "QZSettingsItemBuildInfo"; }
    std::string getCellReuseKey() const override { return "BuildInfoCell"; }

    // getValueString is not overridden and stays empty, so a cell that shows the revision has to
    // read it here.
    const std::string& revision() const { return revision_; }
    void setRevision(std::string revision) { revision_ = std::move(revision); }

private:
    std::string revision_;
};
