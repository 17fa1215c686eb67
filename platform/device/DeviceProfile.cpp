/*
 * Describes the device the app runs as and holds the profile in force for the process. Screen,
 * idiom and default model come from a fixed table looked up by kind, while the other settings live
 * in the profile itself. One mutex guards the current profile: current() hands out a copy, and
 * setCurrent() and resetCurrent() also update foundation's languages, locale and time zone.
 */
#include "platform/device/DeviceProfile.h"

#include "platform/foundation/time/Locale.h"

#include <mutex>
#include <optional>

namespace platform {

namespace {

struct KindInfo {
    DeviceProfile::Kind kind;
    DeviceProfile::Idiom idiom;
    double width, height, scale;
    const char* model;
};

constexpr KindInfo kKinds[] = {
    {DeviceProfile::Kind::Phone, DeviceProfile::Idiom::Phone, 320, 480, 1, "phone"},
    {DeviceProfile::Kind::RetinaPhone, DeviceProfile::Idiom::Phone, 320, 480, 2, "phone-retina"},
    {DeviceProfile::Kind::RetinaPhone4Inch, DeviceProfile::Idiom::Phone, 320, 568, 2, "phone-retina-4in"},
    {DeviceProfile::Kind::Pad, DeviceProfile::Idiom::Pad, 768, 1024, 1, "pad"},
    {DeviceProfile::Kind::RetinaPad, DeviceProfile::Idiom::Pad, 768, 1024, 2, "pad-retina"},
};

const KindInfo& info(DeviceProfile::Kind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind)
            return k;
    // The third row is RetinaPhone4Inch, the constructor's default kind, so reordering the table
    // changes this fallback.
    return kKinds[2];
}

// The device library's one piece of process-wide state.
struct CurrentProfile {
    std::mutex mutex;
    std::optional<DeviceProfile> profile; // unset: a default profile
};

CurrentProfile& currentProfile() {
    static CurrentProfile state;
    return state;
}

} // namespace

DeviceProfile::DeviceProfile(Kind kind) : kind_(kind), timeZoneName_(TimeZone::systemZoneName()) {}

DeviceProfile DeviceProfile::current() {
    auto& state = currentProfile();
    std::lock_guard lock(state.mutex);
    // The default is built on the first request, and again after a reset; foundation's setters are
    // not called here.
    if (!state.profile)
        state.profile.emplace();
    return *state.profile;
}

void DeviceProfile::setCurrent(const DeviceProfile& profile) {
    auto& state = currentProfile();
    std::lock_guard lock(state.mutex);
    state.profile = profile;
    // The lock is still held here, so two threads installing profiles cannot mix one's stored
    // profile with the other's locale or zone.
    Locale::setPreferredLanguages(profile.languages_);
    Locale::setCurrent(Locale(profile.localeIdentifier_));
    TimeZone::setLocal(profile.timeZone());
}

void DeviceProfile::resetCurrent() {
    auto& state = currentProfile();
    std::lock_guard lock(state.mutex);
    state.profile.reset();
    Locale::resetCurrent();
    TimeZone::resetLocal();
}

DeviceProfile::Idiom DeviceProfile::userInterfaceIdiom() const {
    return info(kind_).idiom;
}

DeviceProfile::ScreenSize DeviceProfile::screenSize() const {
    return {info(kind_).width, info(kind_).height};
}

double DeviceProfile::scale() const {
    return info(kind_).scale;
}

std::string DeviceProfile::modelIdentifier() const {
    return modelOverride_ ? *modelOverride_ : info(kind_).model;
}

void DeviceProfile::setPreferredLanguages(std::vector<std::string> languages) {
    languages_ = languages.empty() ? std::vector<std::string>{"en"} : std::move(languages);
}

bool DeviceProfile::setTimeZoneName(const std::string& name) {
    if (!TimeZone::named(name))
        return false;
    timeZoneName_ = name;
    return true;
}

TimeZone DeviceProfile::timeZone() const {
    // UTC covers a name that is not a known zone; setTimeZoneName refuses such names, but the
    // constructor stores the machine's zone name unchecked.
    return TimeZone::named(timeZoneName_).value_or(TimeZone::utc());
}

bool DeviceProfile::offers(std::string_view capability) const {
    auto it = capabilities_.find(capability);
    return it == capabilities_.end() || it->second;
}

void DeviceProfile::setOffers(const std::string& capability, bool offered) {
    capabilities_[capability] = offered;
}

} // namespace platform
