/*
 * Trims a path's trailing slashes: "/a//" becomes "/a", "//" becomes "/".
 */
#include "app/detail/StartupPaths.h"

namespace app::detail {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace app::detail
