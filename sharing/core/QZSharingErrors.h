#pragma once

// Error domains and codes the flows report and the result views recognise.

#include <cstdint>

namespace sharing::errors {

inline constexpr const char* kFacebookAuthDomain = "FBAuthError";
inline constexpr std::int64_t kFacebookAuthCode = -666;
inline constexpr const char* kVideoNotEncodedDomain =
    "Video file not encoded. Not enough space on the device, encoding has been canceled, or unknown error occurred";
inline constexpr std::int64_t kVideoNotEncodedCode = 1;
inline constexpr const char* kTwitterAccountAccessDomain = "QZTwitterAccountAccessErrorDomain";
inline constexpr const char* kAccountAccessDomain = "QZIos6AccountAccessErrorDomain";
inline constexpr std::int64_t kAccountRequestCode = -1000;
inline constexpr std::int64_t kAccountAccessNotGrantedCode = 1;
inline constexpr const char* kYouTubeFlowDomain = "QZYouTube6VideoSharingFlowErrorDomain";
inline constexpr std::int64_t kYouTubeNoChannelCode = 2001;
// The placeholder flow of destinations that are not built yet.
inline constexpr const char* kPlaceholderFlowDomain = "QZPlaceholderSharingFlowErrorDomain";
inline constexpr std::int64_t kPlaceholderFlowCode = 1;

} // namespace sharing::errors
