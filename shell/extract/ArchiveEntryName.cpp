/*
 * Judges entry names by their text alone, one slash-separated component at a time, without looking
 * at the file system.
 */
#include "shell/extract/ArchiveEntryName.h"

bool isContainedEntryName(std::string_view name) {
    if (!name.empty() && name.front() == '/')
        return false;
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        // Whole components are compared, so "a/../b" is refused while "a..b/c" passes. Without a
        // further slash, substr takes all that is left.
        if (name.substr(0, slash) == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        name.remove_prefix(slash + 1);
    }
    return true;
}

bool isTargetFolderName(std::string_view name) {
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (!part.empty() && part != ".")
            return false;
        if (slash == std::string_view::npos)
            break;
        name.remove_prefix(slash + 1);
    }
    return true;
}
