#pragma once

// The bundle's text files: Info.plist, the localized string tables and the packaged pages.

#include "resources/ImageCodec.h"
#include "resources/ResourceTables.h"

namespace resgen::pages {

void infoPlist(std::vector<BundleFile>& out, bool phone, bool tablet);
void strings(std::vector<BundleFile>& out, bool phone, bool tablet);
void micFixPage(std::vector<BundleFile>& out, bool phone, bool tablet);
void aboutPage(std::vector<BundleFile>& out, bool phone, bool tablet);
void footerPage(std::vector<BundleFile>& out, bool phone, bool tablet);
void tutorialMovies(std::vector<BundleFile>& out, bool phone, bool tablet);

// "key" = "value"; with \" \\ \n escaped.
std::string stringsLine(std::string_view key, std::string_view value);

} // namespace resgen::pages
