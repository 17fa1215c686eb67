#pragma once

// QZAdAdapterMoPub: the MoPub banner ("mopub_id"). Its keywords are the library's request
// parameters with "qzmopubfirst" (1 only for the first request of the first MoPub adapter of a
// sequence) and "qzseqcount" (the banner view's sequence count when the adapter was made); its own
// automatic refresh is ignored. Failures carry no error.

#include "ads/networks/QZNetworkAdAdapter.h"

class QZAdAdapterMoPub : public QZNetworkAdAdapter {
public:
    QZAdAdapterMoPub(std::weak_ptr<QZAdAdapterDelegate> delegate, int sequenceCount, bool firstInSequence);
    bool loadNewAd() override;
    std::string className() const override { return "QZAdAdapterMoPub"; }

private:
    std::string keywords();

    int sequenceCount_;
    bool first_;
};
