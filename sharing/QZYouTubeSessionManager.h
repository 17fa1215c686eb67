#pragma once

// QZYouTubeSessionManager: the video service's session. Until the client is built, logout
// forgets the saved session and records the call.

class QZYouTubeSessionManager {
public:
    // User-defaults key of the saved session.
    static constexpr const char* kSessionDataKey = "QZYouTubeSessionData";

    static void logout();
};
