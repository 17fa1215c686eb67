#pragma once

// QZAdAdapterDelegate: what a banner adapter tells and asks the banner view. The four reports may
// come from any thread (the banner view moves them to the main run loop); the questions are asked
// on the main thread.

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

class QZBaseAdAdapter;

class QZAdAdapterDelegate {
public:
    virtual ~QZAdAdapterDelegate() = default;

    virtual void QZAdDidLoad(QZBaseAdAdapter& adapter) = 0;
    virtual void QZAdDidFailToLoad(QZBaseAdAdapter& adapter, const std::optional<platform::Error>& error) = 0;
    virtual void QZAdWillPresentModalView(QZBaseAdAdapter& adapter) = 0;
    virtual void QZAdDidDismissModalView(QZBaseAdAdapter& adapter) = 0;
    virtual std::shared_ptr<platform::ViewController>
    QZAdRootViewControllerForAdAdapter(QZBaseAdAdapter& adapter) = 0;
    virtual bool QZIsBottomAdPosition(QZBaseAdAdapter& adapter) = 0;
    virtual std::optional<std::vector<std::string>> QZAdDefaultImageNames(QZBaseAdAdapter& adapter) = 0;
    virtual void QZAdDefaultAction(QZBaseAdAdapter& adapter) = 0;
    virtual std::optional<platform::Dictionary> QZAdRequestParameters(QZBaseAdAdapter& adapter) = 0;
    virtual bool QZAdRequestIsChildDirected(QZBaseAdAdapter& adapter) = 0;
    // A house ad's address with the application's own scheme; false when not implemented.
    virtual bool QZAdClickWithAppLink(const std::string& url, QZBaseAdAdapter& adapter) {
        (void)url, (void)adapter;
        return false;
    }
};
