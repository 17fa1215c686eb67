#pragma once

// MediaArray: a list of gallery videos, held by shared pointer so that the lists, the user's list
// and the table of a tab can share the very same array, as the gallery's removals rely on.

#include <memory>
#include <vector>

class MediaInfo;

using MediaArray = std::vector<std::shared_ptr<MediaInfo>>;
using SharedMediaArray = std::shared_ptr<MediaArray>;
