/*
 * Pairs an echo with its address by moving both into a new object, which has no setters to change
 * them afterwards.
 */
#include "sharing/services/twitter/QZTwitterOAuthData.h"

std::shared_ptr<QZTwitterOAuthData> QZTwitterOAuthData::initWithEcho(std::optional<std::string> echo,
                                                                     std::string verifyUrl) {
    auto data = std::make_shared<QZTwitterOAuthData>();
    data->echo_ = std::move(echo);
    data->verifyUrl_ = std::move(verifyUrl);
    return data;
}
