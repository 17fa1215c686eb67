#pragma once

// Entry names of downloaded or bundled archives are input: a name must not lead the extraction
// out of its target folder.

#include <string_view>

// Whether `target + "/" + name` stays inside the target: the name is relative and has no ".."
// component.
bool isContainedEntryName(std::string_view name);

// Whether `target + "/" + name` is the target itself ("", ".", "./."): a file entry of such a name
// would replace the whole folder.
bool isTargetFolderName(std::string_view name);
