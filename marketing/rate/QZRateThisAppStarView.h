#pragma once

// QZRateThisAppStarView: one star of the rate dialog, a button showing its type's full or empty
// picture at the picture's size. Main thread only.

#include "platform/ui/views/Button.h"

class QZRateThisAppStarView : public platform::Button {
public:
    enum StarType { kPlain = 0, kHappy = 1, kSad = 2, kNeutral = 3 };

    static std::shared_ptr<QZRateThisAppStarView> starWithType(int type, bool selected);

    bool starSelected() const { return starSelected_; }
    // Each reloads the picture only when the value changes.
    void setStarSelected(bool selected);
    int starType() const { return starType_; }
    void setStarType(int type);
    // Sets the picture and takes its size, keeping the origin.
    void updateImage();

    std::string className() const override { return "QZRateThisAppStarView"; }

private:
    bool starSelected_ = false;
    int starType_ = kPlain;
};
