/*
 * Places the grid's JSON file in the sandbox's documents folder.
 */
#include "store/StoreHost.h"

#include "platform/foundation/files/Sandbox.h"

std::string StoreHost::gridDataFilePath() {
    return platform::Sandbox::documentsPath() + "/Grid2.json";
}
