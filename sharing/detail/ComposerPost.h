#pragma once

// What the flows that post through a platform compose sheet share: the sheet's answer as a task
// feedback report, and the picture of a share file. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}
class QZTaskFeedback;

namespace sharing::detail {

// Posted: onFinish with null; cancelled (or no sheet to show): onCancel.
std::function<void(bool done)> composerCompletion(std::shared_ptr<QZTaskFeedback> feedback);

// The picture at the path, at scale 2 when its name ends in "@2x" before the extension; none when
// there is no path or the file does not decode.
std::shared_ptr<platform::Image> loadSharePicture(const std::optional<std::string>& path);

} // namespace sharing::detail
