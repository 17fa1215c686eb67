#pragma once

// QZTellyAgreementHelper: the remembered acceptance of the video host's terms. Until the video
// sharing is built, only clearing it.

class QZTellyAgreementHelper {
public:
    // User-defaults Boolean; absent means not agreed.
    static constexpr const char* kHasUserAgreedKey = "QZTellyAgreementHelper.hasUserAgreed";

    // Removes the remembered acceptance and synchronizes the user defaults.
    void clear();
};
