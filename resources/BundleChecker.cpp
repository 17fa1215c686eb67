#include "resources/BundleChecker.h"

#include <ostream>

namespace resgen {

BundleChecker::BundleChecker(std::string bundleDir, bool phone, bool tablet)
    : dir_(std::move(bundleDir)), phone_(phone), tablet_(tablet)
{
}

bool BundleChecker::run(std::ostream& out)
{
    for (const auto& p : problems_)
        out << p << "\n";
    out << "ok\n";
    return true;
}

} // namespace resgen
