#pragma once

// SimulatorsFile: what a run's simulated device holds, read from a JSON object:
//
//   {"schemes": ["fb"],
//    "accounts": {"twitter": [{"userName": "kit", "token": "tk", "secret": "ts"}], "facebook": [...]},
//    "twitterConsumer": {"key": "ck", "secret": "cs"},
//    "access": {"twitter": "granted|denied|error|refused", ...},
//    "compose": {"facebook": "done|cancelled", "twitter": ..., "sinaWeibo": ..., "tweet": ...},
//    "mail": {"canSend": true, "answer": "sent|saved|cancelled|failed"},
//    "photoLibrary": "granted|denied",
//    "network": "wifi|cellular|none",
//    "microphone": "granted|denied|undetermined|none",
//    "notifications": "on|off",
//    "h264": false}
//
// Every key is optional. read() refuses a file it cannot read, one that is not a JSON object, an
// unknown key or a value of the wrong kind with one line naming the file and the key.
// applySocial() fills the shared account store and compose simulator; the program applies the
// rest to its own backends.

#include "platform/social/AccountStore.h"
#include "platform/social/ComposeViewController.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct SimulatorsFile {
    std::vector<std::string> schemes;
    std::vector<SocialAccount> accounts;
    std::optional<std::pair<std::string, std::string>> twitterConsumer;
    std::map<SocialAccountType, AccountStore::AccessAnswer> access;
    std::map<ComposeServiceType, ComposeResult> compose;
    std::optional<bool> mailCanSend;
    std::optional<std::string> mailAnswer;   // "sent", "saved", "cancelled" or "failed"
    std::optional<bool> photoLibraryDenied;
    std::optional<std::string> network;      // "wifi", "cellular" or "none"
    std::optional<std::string> microphone;   // "granted", "denied", "undetermined" or "none" (no device)
    std::optional<bool> notificationsOff;    // "off": the device's settings turned them off
    std::optional<bool> h264;                // false: a device without the H.264 writer

    static std::optional<SimulatorsFile> read(const std::string& path, std::string& problem);
    void applySocial() const;
};

} // namespace platform
