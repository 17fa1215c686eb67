#include "resources/ResourceTables.h"

#include "resources/detail/PoseScripts.h"
#include "resources/detail/ToiletScripts.h"

namespace resgen {

using namespace scripts;

namespace {

// The toilet game's kitten, right of the paper line (x 196 / 465) and inside its touch zone
// (80 < y < 450 on a phone, also after the 55-point shift of a 4-inch screen; 135 < y < 932 on a
// tablet).
constexpr KittenPlacement kToiletKitten{{198, 200, 120, 158}, {478, 440, 270, 356}};

} // namespace

std::span<const FolderSpec> folderTable()
{
    // name, the frame count the code playing it needs, pose script
    static const FolderSpec kFolders[] = {
        {"tuftinTalkD", 16, talk<0>},
        {"tuftinTalkW", 16, talk<1>},
        {"tuftinTalkF", 16, talk<2>},
        {"tuftinListenD", 2, listen<0>},
        {"tuftinListenW", 2, listen<1>},
        {"tuftinListenF", 2, listen<2>},
        {"tuftinBlinksD", 2, blinks<0>},
        {"tuftinBlinksW", 2, blinks<1>},
        {"tuftinBlinksF", 2, blinks<2>},
        {"tuftinHeadFallsD", 2, headFalls<0>},
        {"tuftinHeadFallsW", 2, headFalls<1>},
        {"tuftinHeadFallsF", 2, headFalls<2>},
        {"tuftinMovesTipsD", 2, movesTips<0>},
        {"tuftinMovesTipsW", 2, movesTips<1>},
        {"tuftinMovesTipsF", 2, movesTips<2>},
        {"tuftinPokeD", 2, poke<0>},
        {"tuftinPokeW", 2, poke<1>},
        {"tuftinPokeF", 2, poke<2>},
        {"tuftinShowerStartD", 11, shower<0>},
        {"tuftinShowerStartW", 11, shower<1>},
        {"tuftinShowerStartF", 11, shower<2>},
        {"tuftinHDryerStartD", 11, dryer<0>},
        {"tuftinHDryerStartW", 11, dryer<1>},
        {"tuftinHDryerStartF", 11, dryer<2>},
        {"tuftinSwipeD", 31, swipe},
        {"tuftinFaceStretchLeftD", 4, faceStretchLeft},
        {"tuftinFaceStretchRightD", 4, faceStretchRight},
        {"tuftinToothbrushD", 43, toothbrush},
        {"tuftinToothbrushCloseUpD", 43, toothbrushCloseUp},
        {"tuftinToothbrushCloseUpFinishD", 2, toothbrushCloseUpFinish},
        {"tuftinPokeRtLeg", 2, pokeFootLeft},
        {"tuftinPokeLfLeg", 2, pokeFootRight},
        {"tuftinPokeLaughs", 2, pokeLaughs},
        {"tuftinPokeHead", 2, pokeBelly},
        {"video_ending", 1, videoEnding},
        {"tuftinToiletPaperFart", 18, toiletFart, &kToiletKitten},
        {"tuftinToiletPaperSad", 2, toiletSad, &kToiletKitten},
        {"tuftinToiletPaperFollow", 5, toiletFollow, &kToiletKitten},
        {"tuftinToiletPaperPoint", 2, toiletPoint, &kToiletKitten},
    };
    return kFolders;
}

std::span<const ArchiveSpec> archiveTable()
{
    static const ArchiveSpec kArchives[] = {
        {"AnimationsTuftin.7z", Device::Phone, 640, 1024},     // retina phones, shown at scale 2
        {"AnimationsTuftinIpad.7z", Device::Tablet, 768, 1024}, // tablets, scale 1
    };
    return kArchives;
}

} // namespace resgen
