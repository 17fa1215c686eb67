#pragma once

// QZActivityVeil: the veil put over a screen while an outside network works: a view of the
// current orientation's screen size (QZBaseViewController::currentOrientationScreenSize) at the
// origin, black at alpha 0.7, not opaque, with a large white spinner turning in its centre. The
// caller adds it and removes it. Main thread.

#include <memory>

namespace platform {
class View;
}

class QZActivityVeil {
public:
    static std::shared_ptr<platform::View> make();
};
