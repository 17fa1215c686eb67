#pragma once

// QZRandomPuzzlePiece: the edge shapes of one jigsaw grid cell: -1 flat (the picture's border),
// 0 notch, 1 tab. Neighbours always pair a tab with a notch. The fields are atomic, so a shape
// made on a worker may be read anywhere.

#include "platform/core/Object.h"

#include <atomic>
#include <string>

class QZRandomPuzzlePiece : public platform::Object {
public:
    static constexpr int kFlat = -1;
    static constexpr int kNotch = 0;
    static constexpr int kTab = 1;

    std::string className() const override { return "QZRandomPuzzlePiece"; }

    int left() const { return left_.load(); }
    void setLeft(int value) { left_.store(value); }
    int right() const { return right_.load(); }
    void setRight(int value) { right_.store(value); }
    int top() const { return top_.load(); }
    void setTop(int value) { top_.store(value); }
    int bottom() const { return bottom_.load(); }
    void setBottom(int value) { bottom_.store(value); }

private:
    std::atomic<int> left_{kFlat};
    std::atomic<int> right_{kFlat};
    std::atomic<int> top_{kFlat};
    std::atomic<int> bottom_{kFlat};
};
