#pragma once

// QZAbstractImageSharingFlow: the base of the flows that share a picture file. The file is kept
// with the flow's data under "shareFile". Main thread only.

#include "sharing/core/QZAbstractSharingFlow.h"

class QZAbstractImageSharingFlow : public QZAbstractSharingFlow {
public:
    std::string className() const override { return "QZAbstractImageSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;
    QZShareType shareType() const override { return QZShareType::image; }
    void setShareFile(std::optional<std::string> path) override { shareFile_ = std::move(path); }
    const std::optional<std::string>& shareFile() const { return shareFile_; }

private:
    std::optional<std::string> shareFile_;
};
