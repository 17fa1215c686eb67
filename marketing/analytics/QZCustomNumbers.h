#pragma once

// QZCustomNumbers: the grid page control's number pictures, cut from the grid's own digit strip
// ("QZResources.bundle/images/percents-forRaising.png", tablet "...Ipad.png"): cells 18 points
// wide every 50 points and 28 high (36, 100 and 56 on a tablet), digits joined with an overlap of
// 9 points (17 on a tablet). Numbers are cached by their decimal text; nothing below 0 or above
// 1000000. Main thread only.

#include "shell/widgets/CustomNumbers.h"

#include <memory>

class QZCustomNumbers : public CustomNumbers {
public:
    QZCustomNumbers();
    static std::shared_ptr<QZCustomNumbers> create();

    std::string className() const override { return "QZCustomNumbers"; }
};
