#pragma once

// The composers' stand-in page: a white sheet with a bar holding the title and the lines of the
// message (subject, attachments or body) below it.

#include <memory>
#include <string>
#include <vector>

namespace platform {
class View;
} // namespace platform

namespace platform::detail {

std::shared_ptr<View> makeComposerView(const std::string& title, const std::vector<std::string>& lines);

} // namespace platform::detail
