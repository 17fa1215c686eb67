#include "shell/QZAboutUtils.h"

void QZAboutUtils::showAboutViewOnController(const std::shared_ptr<platform::ViewController>& parent,
                                             const std::optional<std::string>& itemId) {
    // FIXME: present the about screen once it exists.
    (void)parent;
    (void)itemId;
}
