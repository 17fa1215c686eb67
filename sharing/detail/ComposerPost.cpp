/*
 * Turns a compose sheet's yes-or-no answer into the end of a task, and loads the picture to attach
 * at the scale its file name implies. The returned callback shares ownership of the feedback,
 * which must not be null.
 */
#include "sharing/detail/ComposerPost.h"

#include "sharing/core/QZTaskFeedback.h"

#include "platform/graphics/Image.h"

#include <filesystem>

namespace sharing::detail {

std::function<void(bool done)> composerCompletion(std::shared_ptr<QZTaskFeedback> feedback) {
    return [feedback = std::move(feedback)](bool done) {
        if (done)
            feedback->onFinish(platform::Value());
        else
            feedback->onCancel();
    };
}

std::shared_ptr<platform::Image> loadSharePicture(const std::optional<std::string>& path) {
    if (!path || path->empty())
        return nullptr;
    const std::string stem = std::filesystem::path(*path).stem().string();
    const bool retina = stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0;
    return platform::Image::fromFile(*path, retina ? 2 : 1);
}

} // namespace sharing::detail
