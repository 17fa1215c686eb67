#pragma once

// QZAdAdapterNexage: the Nexage banner ("nexage_dcn", "nexage_url", "nexage_banner_pos"), one
// adapter for the whole process (kept in AdsGlobals). The Nexage client is started once per
// process; every start sets its current view controller again. The view's refresh is a week, so
// the banner view's sequences refresh it. Failures carry no error. Main thread only.

#include "ads/networks/QZNetworkAdAdapter.h"

class QZAdAdapterNexage : public QZNetworkAdAdapter {
public:
    static constexpr const char* kRefreshInterval = "604800";

    // The process's adapter, made on first use; the delegate is set on every call.
    static std::shared_ptr<QZAdAdapterNexage>
    getSharedInstanceWithDelegate(std::weak_ptr<QZAdAdapterDelegate> delegate);
    // Clears the shared adapter's delegate (the banner view, when it goes).
    static void clearDelegate();
    // Starts the client once per process; sets its current view controller on every call.
    static void initNexage(const std::string& rootControllerName, const std::string& url,
                           const std::string& dcn);

    using QZNetworkAdAdapter::QZNetworkAdAdapter;
    bool loadNewAd() override;
    // The client's questions.
    bool testMode() const;
    int expandOrientation() const;
    std::string className() const override { return "QZAdAdapterNexage"; }
};
