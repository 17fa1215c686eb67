#pragma once

// QZAbstractTextSharingFlow: the base of the flows that share a published video's link. The link
// is kept with the flow's data under "shareLink", as its absolute address. Main thread only.

#include "sharing/core/QZAbstractSharingFlow.h"

class QZAbstractTextSharingFlow : public QZAbstractSharingFlow {
public:
    std::string className() const override { return "QZAbstractTextSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;
    QZShareType shareType() const override { return QZShareType::link; }
    // Empty when unset.
    std::string shareLink() const override { return shareLink_.value_or(std::string()); }
    const std::optional<std::string>& optionalShareLink() const { return shareLink_; }
    void setShareLink(std::optional<std::string> link) { shareLink_ = std::move(link); }

private:
    std::optional<std::string> shareLink_;
};
