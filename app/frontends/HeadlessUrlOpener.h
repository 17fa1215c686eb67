#pragma once

// HeadlessUrlOpener: what a headless run does with an address the app opens (a sign-on page, a
// store page): nothing opens, but the address goes into the app log ("open URL <address>") so a
// run can be followed. Answers that the address was handed on. Main thread only.

#include "platform/ui/app/UrlOpener.h"

class HeadlessUrlOpener final : public platform::UrlOpener {
public:
    bool openUrl(const std::string& url) override;
};
