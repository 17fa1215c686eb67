#pragma once

// ScaledContents: a view that renders its own layer contents (the GL roll) draws them at the size
// the window shows them rather than at the device's scale only to have them scaled down. The
// compositor asks such a view for its contents at each canvas's scale, so a snapshot larger than
// the window shows still gets them whole, and a presenter's frames record the window's scale.
//
// Main thread only, like the compositor.
//
//   class RollView : public View, public ScaledContents { ... };
//   const double shown = ScaledContents::presentationScale(*window()); // 0: nothing presented

#include <memory>

namespace platform {

class Image;
class Window;

class ScaledContents {
public:
    virtual ~ScaledContents() = default;

    // The layer contents as drawn into a canvas of `scale` pixels a point: the contents, or a
    // picture rendered at that scale. Called while the compositor draws; must not change the tree.
    virtual std::shared_ptr<Image> contentsAtScale(double scale) = 0;

    // The scale a presenter last drew the window at for the screen; 0 until one has.
    static double presentationScale(const Window& window);
    static void setPresentationScale(const std::shared_ptr<Window>& window, double scale);
};

} // namespace platform
