#pragma once

// The share screen's main view and its age gate for render_screen.
//
//   --screen share-main [--flows PHOTOS,MAIL,FB,TW,YT] [--play] [--link FB|YT]
//   --screen age-gate [--flows ...] [--age N]
//
// share-main opens a share screen with one placeholder flow per id (a video screen, or a link
// screen for the flow given to --link) and prints where its parts stand. age-gate opens the same
// screen, presses the first destination that is not Photos and shows the gate; with --age it
// turns the wheel to N and presses OK (under 13: the child offer). The gate shows when the grid
// enables it ("ageScreen"); without --grid the tool writes a grid that does.
//
//   --screen share-edit|share-converting|share-authorizing|share-publishing|share-after
//            --flow ID [--type 0|1|2] [--keyboard] [--error DOMAIN:CODE]
//
// These open a share screen of the given type (default 1, a video) with one flow and show the
// phase's view for it: the message editor (the title-and-description editor on a video screen;
// --keyboard starts typing, so the editor lifts over the keyboard), the converting bar at 40%,
// the sign-in spinner, the publishing view at 40%, or the done message. --error shows the
// phase's error alert for an error of that domain and code.

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Window;
}

struct ShareScreenOptions {
    std::string flows = "PHOTOS,MAIL,FB,TW,YT";
    bool play = false;
    std::optional<std::string> link;
    std::optional<int> age;
    bool gridGiven = false;
    std::string flow = "YT";
    int type = 1;
    bool keyboard = false;
    std::optional<std::string> errorDomain;
    long long errorCode = 0;
};

bool isShareScreen(const std::string& screen);
// Reads one of the options above at argv[i] (moving i past its value); false when it is none of them.
bool parseShareOption(const std::string& name, int& i, int argc, char** argv, ShareScreenOptions& options,
                      std::string& error);
// Opens the screen in the window; false (with a message on stderr) when it cannot.
bool showShareScreen(platform::Window& window, const std::string& screen, const ShareScreenOptions& options);
