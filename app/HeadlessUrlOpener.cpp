/*
 * Logs the URL and reports success without opening anything.
 */
#include "app/HeadlessUrlOpener.h"

#include "shell/QZLogSystem.h"

bool HeadlessUrlOpener::openUrl(const std::string& url) {
    QZLogSystem::LogToFile("open URL " + url);
    return true;
}
