/*
 * Base refresh interval: infinity, which no finite elapsed time reaches.
 */
#include "shell/ShellHost.h"

#include <limits>

double ShellHost::appsGridRefreshInterval() {
    return std::numeric_limits<double>::infinity();
}
