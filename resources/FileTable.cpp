#include "resources/ResourceTables.h"

#include "resources/detail/BundlePages.h"
#include "resources/detail/painters/PuzzlePainters.h"
#include "resources/detail/RollShaders.h"

namespace resgen {

std::span<const FileSpec> fileTable()
{
    static const FileSpec kFiles[] = {
        {"Info.plist", pages::infoPlist},
        {"Localizable.strings", pages::strings},            // en.lproj and de.lproj
        {"micFixHtml.html", pages::micFixPage},             // en.lproj and de.lproj
        {"about.html", pages::aboutPage},                   // en.lproj and de.lproj
        {"footer.html", pages::footerPage},                 // en.lproj and de.lproj
        {"puzzle_instructions.mp4", pages::tutorialMovies}, // and puzzle_instructions_ipad.mp4
        {"RollShaders", rollShaders},                       // RollTop, Roll, RollPaper .vsh/.fsh
        {"puzzles", puzzlePictures},                        // the puzzle pictures and their captions
    };
    return kFiles;
}

} // namespace resgen
