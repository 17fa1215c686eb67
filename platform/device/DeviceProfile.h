#pragma once

// DeviceProfile: the device the app runs as. The program picks the kind (--device, --retina);
// tests set whatever they need and reset it in their teardown. A profile is a value: change a
// copy and install it with setCurrent, which also sets the device's languages, locale and time
// zone in foundation (Locale::preferredLanguages, Locale::current, TimeZone::local), so every
// local date and localized text follows the profile.
//
//   DeviceProfile pad(DeviceProfile::Kind::RetinaPad);
//   pad.setPreferredLanguages({"de"});
//   pad.setOffers(DeviceProfile::kAdvertisingIdentifier, false);
//   DeviceProfile::setCurrent(pad);
//
// Capabilities stand for every "when the platform offers X" branch; a capability never set is
// offered.

#include "platform/foundation/time/TimeZone.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DeviceProfile {
public:
    enum class Kind {
        Phone,            // 320 x 480 points, scale 1
        RetinaPhone,      // 320 x 480 points, scale 2
        RetinaPhone4Inch, // 320 x 568 points, scale 2 (the default)
        Pad,              // 768 x 1024 points, scale 1
        RetinaPad,        // 768 x 1024 points, scale 2
    };
    enum class Idiom { Phone, Pad };
    struct ScreenSize {
        double width = 0;
        double height = 0;
        friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
    };

    // Capability names.
    static constexpr const char* kVendorIdentifier = "vendorIdentifier";
    static constexpr const char* kAdvertisingIdentifier = "advertisingIdentifier";
    // The system's JSON serializer class.
    static constexpr const char* kJSONSerialization = "jsonSerialization";
    static constexpr const char* kExcludedFromBackupKey = "excludedFromBackupKey";
    static constexpr const char* kH264Encoding = "h264Encoding";
    static constexpr const char* kRecordPermission = "recordPermission";
    static constexpr const char* kSocialFramework = "socialFramework";
    // The older generation's tweet composer and signed Twitter requests.
    static constexpr const char* kTwitterFramework = "twitterFramework";
    static constexpr const char* kMultitasking = "multitasking";
    static constexpr const char* kLocalNotifications = "localNotifications";
    // The system answers the user-interface-idiom query (older systems do not).
    static constexpr const char* kUserInterfaceIdiom = "userInterfaceIdiom";
    // The application object reports the background-refresh status (system 7 and later).
    static constexpr const char* kBackgroundRefreshStatus = "backgroundRefreshStatus";

    // System version "7.0", languages ["en"], locale "en_US", the machine's time zone.
    explicit DeviceProfile(Kind kind = Kind::RetinaPhone4Inch);

    static DeviceProfile current();
    static void setCurrent(const DeviceProfile& profile);
    // Test-only: the default profile again (and foundation's languages, locale and zone with it).
    static void resetCurrent();

    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }
    Idiom userInterfaceIdiom() const;
    // Portrait, in points.
    ScreenSize screenSize() const;
    double scale() const;
    // The hardware model string: "phone", "phone-retina", "phone-retina-4in", "pad", "pad-retina",
    // unless an override names another device (a phone build running on a tablet: phone idiom,
    // model "iPad2,1").
    std::string modelIdentifier() const;
    void setModelIdentifier(std::optional<std::string> model) { modelOverride_ = std::move(model); }

    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    // Most preferred first; an empty list is taken as ["en"].
    const std::vector<std::string>& preferredLanguages() const { return languages_; }
    void setPreferredLanguages(std::vector<std::string> languages);
    const std::string& localeIdentifier() const { return localeIdentifier_; }
    void setLocaleIdentifier(std::string identifier) { localeIdentifier_ = std::move(identifier); }
    const std::string& timeZoneName() const { return timeZoneName_; }
    // False, and nothing changes, for a name that is not a known zone.
    bool setTimeZoneName(const std::string& name);
    TimeZone timeZone() const;

    bool offers(std::string_view capability) const;
    void setOffers(const std::string& capability, bool offered);

    // The names of the video export presets the device offers; by default the quality presets
    // and the sized ones up to 1280x720.
    const std::vector<std::string>& exportPresetNames() const { return exportPresetNames_; }
    void setExportPresetNames(std::vector<std::string> names) { exportPresetNames_ = std::move(names); }

private:
    Kind kind_;
    std::string systemVersion_ = "7.0";
    std::vector<std::string> languages_{"en"};
    std::string localeIdentifier_ = "en_US";
    std::string timeZoneName_;
    std::optional<std::string> modelOverride_;
    std::map<std::string, bool, std::less<>> capabilities_;
    std::vector<std::string> exportPresetNames_{
        "AVAssetExportPresetLowQuality",    "AVAssetExportPresetMediumQuality",
        "AVAssetExportPresetHighestQuality", "AVAssetExportPreset640x480",
        "AVAssetExportPreset960x540",        "AVAssetExportPreset1280x720",
        "AVAssetExportPresetPassthrough"};
};

} // namespace platform
