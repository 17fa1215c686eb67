#pragma once

// QZComposerSharingFlow: what the flows posting through a platform compose sheet share. A post
// reports its start and shows a fresh sheet with the message (followed by a space) and, on a
// picture flow, the share file's picture and no link, on a link flow the share link; posted
// finishes with null, cancelled (or no sheet to show) cancels. Available while the sheet's
// service is. Base is QZAbstractImageSharingFlow or QZAbstractTextSharingFlow; Controller is
// QZIos6SharingController or QZTwitterSharingController, made with the flow and kept for its
// life. Main thread only.

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/flows/QZAbstractImageSharingFlow.h"

#include "shell/QZViewController.h"

#include <memory>
#include <type_traits>

template <class Base, class Controller> class QZComposerSharingFlow : public Base {
public:
    explicit QZComposerSharingFlow(std::shared_ptr<Controller> controller)
        : controller_(std::move(controller)) {}

    bool isAvailable() const override { return controller_->isAvailable(); }
    bool shouldShowPublishingView() const override { return false; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override {
        feedback->onStart();
        const std::string text = this->message().value_or(std::string());
        auto completion = sharing::detail::composerCompletion(std::move(feedback));
        if constexpr (std::is_base_of_v<QZAbstractImageSharingFlow, Base>)
            controller_->postStatus(text, sharing::detail::loadSharePicture(this->shareFile()), std::string(),
                                    viewController, std::move(completion));
        else
            controller_->postStatus(text, this->shareLink(), viewController, std::move(completion));
    }

protected:
    const std::shared_ptr<Controller>& controller() const { return controller_; }

private:
    std::shared_ptr<Controller> controller_;
};
