#pragma once

// QZInterstitialAdsControllerDelegate: what the interstitial controller tells its delegate (the
// main scene). Every message is optional: the default bodies do what a delegate that does not
// implement the message gets (nothing; NO for the child-directed question).

class QZInterstitialAdsControllerDelegate {
public:
    virtual ~QZInterstitialAdsControllerDelegate() = default;

    // Around an ad on screen.
    virtual void pauseForQZInterstitialAdDisplay() {}
    virtual void resumeAfterQZInterstitialAdDisplay() {}
    virtual void QZInterstitialAdReady() {}
    virtual void QZInterstitialAdFailed() {}
    virtual bool QZInterstitialIsChildDirected() { return false; }
};
