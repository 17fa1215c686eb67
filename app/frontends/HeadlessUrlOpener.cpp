/*
 * Logs each address instead of opening it, and always reports success.
 */
#include "app/frontends/HeadlessUrlOpener.h"

#include "shell/foundation/QZLogSystem.h"

bool HeadlessUrlOpener::openUrl(const std::string& url) {
    QZLogSystem::LogToFile("open URL " + url);
    return true;
}
