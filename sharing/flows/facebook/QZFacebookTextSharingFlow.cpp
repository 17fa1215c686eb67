/*
 * Posts a text with link details through the Facebook client. The base flow calls post with a
 * fresh helper, whose answers end the publishing feedback through postEnded. The link's name,
 * description and picture are saved and restored with the flow data, because signing on leaves the
 * app and the flow is rebuilt afterwards.
 */
#include "sharing/flows/facebook/QZFacebookTextSharingFlow.h"

std::shared_ptr<QZFacebookTextSharingFlow> QZFacebookTextSharingFlow::initWithFacebookSsoManager(
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager) {
    auto flow = std::make_shared<QZFacebookTextSharingFlow>();
    flow->setFacebookSsoManager(std::move(facebookSsoManager));
    return flow;
}

void QZFacebookTextSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractTextSharingFlow::saveDataToDictionary(data);
    saveProperty(linkName_, "linkName", data);
    saveProperty(linkDescription_, "linkDescription", data);
    saveProperty(linkPictureUrl_, "linkPictureUrl", data);
}

void QZFacebookTextSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractTextSharingFlow::restoreDataFromDictionary(data);
    linkName_ = loadPropertyForKey("linkName", data);
    linkDescription_ = loadPropertyForKey("linkDescription", data);
    linkPictureUrl_ = loadPropertyForKey("linkPictureUrl", data);
}

void QZFacebookTextSharingFlow::post(QZFacebookSdkPostHelper& helper) {
    // An absent message is sent as an empty string, while the link and its details are passed on
    // as they are.
    helper.postText(message().value_or(std::string()), optionalShareLink(), linkName_, linkDescription_,
                    linkPictureUrl_, weakAs<QZFacebookSdkPostHelperTextDelegate>());
}

void QZFacebookTextSharingFlow::facebookPostTextCanceled() {
    postEnded([](QZTaskFeedback& feedback) { feedback.onCancel(); });
}

void QZFacebookTextSharingFlow::facebookPostTextFinished() {
    postEnded([](QZTaskFeedback& feedback) { feedback.onFinish(platform::Value()); });
}

void QZFacebookTextSharingFlow::facebookPostTextFailed(const platform::Error& error) {
    // The captured reference stays valid because postEnded runs the block before it returns.
    postEnded([&error](QZTaskFeedback& feedback) { feedback.onError(error); });
}
