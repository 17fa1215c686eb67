#pragma once

// The sharing library's records of the social-service stand-ins, in one place so that tests can
// put them back, and the gallery's shared lists. (The performance recorder keeps its own shared
// object; resetForTesting puts that back too.)

#include <memory>

class MediaList;
class MyMediaList;

class SharingGlobals {
public:
    static SharingGlobals& shared();
    // Test-only: nothing recorded, no shared recorder.
    static void resetForTesting();

    // Calls of the social sign-on manager and the service logouts.
    int facebookSessionManagersMade = 0;
    int facebookSessionClears = 0;
    int tellyAgreementClears = 0;
    int youTubeLogouts = 0;
    int renrenLogouts = 0;

    std::shared_ptr<MediaList> mediaList;
    std::shared_ptr<MyMediaList> myMediaList;
};
