#pragma once

// Presents a compose sheet over a view controller and reports its end: the idle timer runs while
// the sheet is up and its earlier setting comes back after; the sheet is dismissed by us unless it
// closes itself; the block hears YES exactly when the post was sent. Main thread only.

#include "platform/social/ComposeViewController.h"

#include <functional>
#include <memory>

namespace platform {
class Image;
class ViewController;
}

namespace QZComposeSheetPresenter {

using Completion = std::function<void(bool done)>;

// Fills a sheet for one post: the status followed by one space, the picture (when given), then
// the link (when given); pictures and links of an earlier post are removed first.
void fill(platform::ComposeViewController& sheet, const std::string& status,
          const std::shared_ptr<platform::Image>& image, const std::string& url);

void present(const std::shared_ptr<platform::ComposeViewController>& sheet,
             const std::shared_ptr<platform::ViewController>& viewController, bool dismissWhenDone,
             Completion completion);

} // namespace QZComposeSheetPresenter
