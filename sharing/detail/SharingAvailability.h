#pragma once

// Which share destinations this device can use, by flow id.

#include <string_view>

namespace sharing::detail {

// Photos, YouTube and Renren always; mail when the device can send mail; Twitter and Sina Weibo
// with the platform's social framework; Facebook with it or, failing that, through the sign-on
// manager when one is given. Unknown ids never.
bool isFlowAvailable(std::string_view id, bool withSignOnManager);

} // namespace sharing::detail
