#pragma once

// AnimRecordingDelegate: receives a video conversion's progress, on the main thread. Held weakly
// by the recorder. The method is optional: the default reports "not implemented" (false), and
// the conversion then reports its progress only as notifications.

class AnimRecordingDelegate {
public:
    virtual ~AnimRecordingDelegate() = default;
    // Progress 0..1; answers whether the delegate implements it.
    virtual bool updateConvertProgress(float progress) {
        (void)progress;
        return false;
    }
};
