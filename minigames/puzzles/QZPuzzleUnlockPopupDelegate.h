#pragma once

// QZPuzzleUnlockPopupDelegate: the screen that shows an unlock popup. The popup first reports
// that it is done (the delegate removes it from its view), then its result: 0 declined, 1 the
// picture in progress is paid for, 2 every picture is unlocked by the unlock-all pack.

#include <memory>

class QZPuzzleUnlockPopup;

class QZPuzzleUnlockPopupDelegate {
public:
    virtual ~QZPuzzleUnlockPopupDelegate() = default;

    virtual void onUnlockPuzzlePopupClose(const std::shared_ptr<QZPuzzleUnlockPopup>& popup) = 0;
    virtual void didUnlockPuzzlePopup(const std::shared_ptr<QZPuzzleUnlockPopup>& popup, unsigned result) = 0;
};
