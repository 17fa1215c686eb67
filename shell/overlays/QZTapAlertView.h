#pragma once

// QZTapAlertView: a message over an optional background picture that closes when tapped. A
// transparent button over the given frame (taken in the view's own coordinates) closes it; the
// delegate hears of it after the view has left its superview. It closes once: later closeMe
// calls do nothing.
//
//   auto alert = QZTapAlertView::create(view->bounds(), "No internet connection", art, std::nullopt, {});
//   alert->setDelegate(weakSelf);
//   view->addSubview(alert);

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

class QZTapAlertView;

class QZTapAlertViewDelegate {
public:
    virtual ~QZTapAlertViewDelegate() = default;
    virtual void tapAlertViewDidClose(QZTapAlertView& view) { (void)view; }
};

class QZTapAlertView : public platform::View {
public:
    QZTapAlertView() = default;
    // The message in bold 15 points (30 on a tablet), at most 3 lines, in textColor (white when
    // none), in 90% of the picture's size (or of the frame's without one), centred in the frame
    // and then moved by textOffset.
    static std::shared_ptr<QZTapAlertView> create(const platform::Rect& frame, const std::string& message,
                                                  std::shared_ptr<platform::Image> backImage,
                                                  std::optional<platform::Color> textColor,
                                                  platform::Point textOffset);

    // Sets the view's origin so it is centred in a rectangle of the frame's size at the origin
    // (whole points); the frame's own origin is ignored.
    static void centerView(platform::View& view, const platform::Rect& frame);

    // Removes the view from its superview, then tells the delegate.
    void closeMe();

    std::shared_ptr<QZTapAlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZTapAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Any object for the caller's use; kept while the view lives.
    const std::shared_ptr<platform::Object>& tagObject() const { return tagObject_; }
    void setTagObject(std::shared_ptr<platform::Object> object) { tagObject_ = std::move(object); }

private:
    void build(const platform::Rect& frame, const std::string& message,
               std::shared_ptr<platform::Image> backImage, std::optional<platform::Color> textColor,
               platform::Point textOffset);

    std::weak_ptr<QZTapAlertViewDelegate> delegate_;
    std::shared_ptr<platform::Object> tagObject_;
    bool closed_ = false;
};
