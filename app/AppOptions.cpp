/*
 * Turns the argument list into an AppOptions in one left-to-right pass, then checks the device
 * name and server address once every argument has been read. Plain text options go through a table
 * from name to member, while flags, services and seconds have branches of their own. The first
 * problem ends the parse with one line of text and no options. deviceKind() turns the device and
 * retina members into a profile kind.
 */
#include "app/AppOptions.h"

#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"

#include <cmath>
#include <cstdlib>
#include <map>

using platform::DeviceProfile;

DeviceProfile::Kind AppOptions::deviceKind() const {
    if (device == "iphone")
        return retina ? DeviceProfile::Kind::RetinaPhone : DeviceProfile::Kind::Phone;
    if (device == "ipad")
        return retina ? DeviceProfile::Kind::RetinaPad : DeviceProfile::Kind::Pad;
    // An empty device and "iphone5" both end here, so retina makes no difference to them.
    return DeviceProfile::Kind::RetinaPhone4Inch;
}

const char* AppOptions::usage() {
    return "usage: tuftin [--home DIR] [--bundle DIR] [--device iphone|iphone5|ipad] [--retina] "
           "[--headless]\n"
           "              [--mic IN.wav] [--speaker OUT.wav] [--script FILE] [--seconds N]\n"
           "              [--screenshot OUT.png] [--server URL] [--url URL] [--push FILE.json]\n"
           "              [--ad-sim FILE.json] [--store-dir DIR] [--service NAME=URL]...\n"
           "              [--simulators FILE.json]\n";
}

AppOptions::Parsed AppOptions::parse(const std::vector<std::string>& arguments) {
    AppOptions o;
    // The pointers aim into the local o, so the table is of use only until o is moved into the
    // result.
    const std::map<std::string, std::string*> texts = {
        {"--home", &o.home},
        {"--bundle", &o.bundle},
        {"--device", &o.device},
        {"--mic", &o.mic},
        {"--speaker", &o.speaker},
        {"--script", &o.script},
        {"--screenshot", &o.screenshot},
        {"--server", &o.server},
        {"--url", &o.url},
        {"--push", &o.push},
        {"--ad-sim", &o.adSim},
        {"--store-dir", &o.storeDir},
        {"--simulators", &o.simulators},
    };
    auto fail = [](std::string message) { return Parsed{std::nullopt, "tuftin: " + std::move(message)}; };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--retina" || name == "--headless" || name == "--help" || name == "-h") {
            if (value)
                return fail(name + " takes no value");
            (name == "--retina" ? o.retina : name == "--headless" ? o.headless : o.help) = true;
            continue;
        }
        const bool isSeconds = name == "--seconds";
        const bool isService = name == "--service";
        const auto text = texts.find(name);
        if (text == texts.end() && !isSeconds && !isService)
            return fail("unknown option '" + name + "'");
        if (!value) {
            if (i + 1 >= arguments.size())
                return fail(name + " needs a value");
            // The next argument is taken whatever it looks like: "--mic --retina" makes "--retina"
            // the mic path, and ++i keeps the loop from reading it as an option.
            value = arguments[++i];
        }
        if (value->empty())
            return fail(name + " needs a value");
        if (isService) {
            if (auto problem = platform::ServiceEndpoints::checkOption(*value))
                return fail(*problem);
            o.services.push_back(*value);
            continue;
        }
        if (isSeconds) {
            char* end = nullptr;
            const double seconds = std::strtod(value->c_str(), &end);
            // strtod stops at the "s" of "5s", so *end refuses it; isfinite refuses "inf", "nan"
            // and overflow.
            if (end == value->c_str() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0)
                return fail("--seconds wants a positive number of seconds, not '" + *value + "'");
            o.seconds = seconds;
            continue;
        }
        *text->second = *value;
    }
    // Checked after the loop, so the last of several --device options decides. Empty means the
    // option was not given, as empty values are refused above.
    if (!o.device.empty() && o.device != "iphone" && o.device != "iphone5" && o.device != "ipad")
        return fail("--device must be iphone, iphone5 or ipad, not '" + o.device + "'");
    if (!o.server.empty()) {
        const auto url = platform::Url::parse(o.server);
        if (!url || (url->scheme() != "http" && url->scheme() != "https") || url->host().empty())
            return fail("--server wants an http:// or https:// address, not '" + o.server + "'");
    }
    return Parsed{std::move(o), {}};
}
