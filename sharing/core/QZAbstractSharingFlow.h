#pragma once

// QZAbstractSharingFlow: the defaults every flow starts from. An operation a flow does not
// support throws NamedException "QZSharingFlowUnsupportedOperationException"; shareType and
// publish throw "Not implemented" until a subclass overrides them. Both are programming errors.
//
// A flow's state goes into the flow data dictionary under "<class name>.<key>", the class name as
// ClassRegistry knows it (className() for a class it does not know), so flows of one class share
// their keys. Values are strings; storing a null
// value removes the key. Main thread only.

#define TUFTIN_DECLARING_ABSTRACT_SHARING_FLOW
#include "sharing/core/QZSharingFlow.h"
#undef TUFTIN_DECLARING_ABSTRACT_SHARING_FLOW

class QZAbstractSharingFlow : public QZSharingFlow {
public:
    static constexpr const char* kUnsupportedOperation = "QZSharingFlowUnsupportedOperationException";

    std::string className() const override { return "QZAbstractSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;
    void saveProperty(const std::optional<std::string>& value, const std::string& key, platform::Dictionary& data) const;
    std::optional<std::string> loadPropertyForKey(const std::string& key, const platform::Dictionary& data) const;

    QZShareType shareType() const override;
    bool isAvailable() const override { return true; }
    bool shouldConvert() const override { return false; }
    void convertWithFeedback(std::shared_ptr<QZTaskFeedback> feedback) override;
    void cancelConverting() override {}
    void setShareFile(std::optional<std::string> path) override;
    bool shouldAuthorize() const override { return false; }
    bool shouldSaveData() const override { return false; }
    bool shouldShowAuthorizingView() const override { return false; }
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController> viewController) override;
    bool canCancelAuthorization() const override { return false; }
    void cancelAuthorizing() override;
    virtual bool shouldUpload() const { return false; }
    virtual void uploadWithFeedback(std::shared_ptr<QZTaskFeedback> feedback);
    virtual void cancelUploading() {}
    bool shouldEditMessage() const override { return false; }
    virtual void setComment(const std::string& comment);
    virtual std::string createTemplateComment();
    bool shouldShowPublishingView() const override { return true; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    bool canCancelPublishing() const override { return false; }
    void cancelPublishing() override;
    bool shouldOpenLinkSharing() const override { return false; }
    std::string shareLink() const override;

    std::string id() const override { return id_.value_or(std::string()); }
    const std::optional<std::string>& optionalId() const { return id_; }
    void setId(std::optional<std::string> id) { id_ = std::move(id); }
    std::optional<std::string> message() const override { return message_; }
    void setMessage(std::optional<std::string> message) override { message_ = std::move(message); }

protected:
    [[noreturn]] static void throwUnsupported();

private:
    std::optional<std::string> id_;
    std::optional<std::string> message_;
};

// QZSharingFlow::create's callers need the placeholder flow it returns complete, also when this
// header came first and kept QZSharingFlow.h from including it.
#include "sharing/flows/QZPlaceholderSharingFlow.h"
