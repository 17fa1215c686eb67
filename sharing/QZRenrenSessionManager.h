#pragma once

// QZRenrenSessionManager: the social service's session. Until the client is built, logout
// forgets the saved session and records the call.

class QZRenrenSessionManager {
public:
    // User-defaults key of the saved session.
    static constexpr const char* kSessionDataKey = "QZRenrenSessionData";

    static void logout();
};
