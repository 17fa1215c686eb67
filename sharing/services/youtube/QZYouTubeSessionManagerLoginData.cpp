/*
 * Builds the results that checkUrlAndParseLoginData hands back. Each named factory pairs a login
 * type with the payload that belongs to it and passes both to initWithLoginType, the one place
 * that fills the fields.
 */
#include "sharing/services/youtube/QZYouTubeSessionManagerLoginData.h"

std::shared_ptr<QZYouTubeSessionManagerLoginData>
QZYouTubeSessionManagerLoginData::initWithLoginType(unsigned loginType, std::optional<std::string> authorizationCode,
                                                    std::optional<platform::Error> error) {
    // The type is not checked against the payload here; the named factories keep the two in step,
    // so prefer them to a direct call.
    auto data = std::make_shared<QZYouTubeSessionManagerLoginData>();
    data->loginType_ = loginType;
    data->authorizationCode_ = std::move(authorizationCode);
    data->error_ = std::move(error);
    return data;
}

std::shared_ptr<QZYouTubeSessionManagerLoginData> QZYouTubeSessionManagerLoginData::dataForNone() {
    return initWithLoginType(kNone, std::nullopt, std::nullopt);
}

std::shared_ptr<QZYouTubeSessionManagerLoginData> QZYouTubeSessionManagerLoginData::dataForCancel() {
    return initWithLoginType(kCancel, std::nullopt, std::nullopt);
}

std::shared_ptr<QZYouTubeSessionManagerLoginData> QZYouTubeSessionManagerLoginData::dataForSuccess(std::string code) {
    return initWithLoginType(kSuccess, std::move(code), std::nullopt);
}

std::shared_ptr<QZYouTubeSessionManagerLoginData> QZYouTubeSessionManagerLoginData::dataForError(platform::Error error) {
    return initWithLoginType(kError, std::nullopt, std::move(error));
}
