#pragma once

// Where large generated resources live (the decoded sounds, the add-ons): Documents when the
// device can keep them out of backups, else Caches. The name inside that folder; the folder
// itself for no name.

#include <optional>
#include <string>

std::string sceneStoragePath(const std::optional<std::string>& name);
