/*
 * Keeps one state object that is never deleted; a test reset assigns a fresh value into it, so
 * references from shared() stay valid.
 */
#include "minigames/MinigamesGlobals.h"

#include "minigames/TuftinResourceManager.h"
#include "minigames/toilet/QZTuftinScores.h"

MinigamesGlobals& MinigamesGlobals::shared() {
    static auto* globals = new MinigamesGlobals();
    return *globals;
}

void MinigamesGlobals::resetForTesting() {
    shared() = MinigamesGlobals();
}
