/*
 * Checks how an image name becomes a file name with a scale, and how a font name becomes a DejaVu
 * face. The image lookups ask a callback whether a file exists, and here a set of strings answers
 * it, so no real file is touched. Each table row holds the request, the device and the expected
 * answer.
 */
#include "platform/graphics/FontAliases.h"
#include "platform/graphics/ImageName.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

struct Case {
    const char* name;
    bool retina;
    bool tablet;
    std::set<std::string> files;
    // Empty when no candidate exists.
    std::optional<ResolvedImageName> expected;
};

// Wraps the result so that hits and std::nullopt fit the same table column.
std::optional<ResolvedImageName> found(const char* file, double scale) {
    return ResolvedImageName{file, scale};
}

// The callback refers to the set without copying it, so the set must outlive it. Below, each
// callback is used up within the statement that makes it, while its row is still alive.
ImageFileExists existsIn(const std::set<std::string>& files) {
    return [&files](const std::string& f) { return files.count(f) > 0; };
}

} // namespace

TEST(ImageNameTest, NamedLookupPrefersTheDevicesScale) {
    const std::set<std::string> both{"bg.png", "bg@2x.png"};
    const Case cases[] = {
        {"bg.png", true, false, both, found("bg@2x.png", 2)},
        {"bg.png", false, false, both, found("bg.png", 1)},
        {"bg", true, false, both, found("bg@2x.png", 2)}, // no extension: ".png"
        {"bg.png", true, false, {"bg.png"}, found("bg.png", 1)},
        {"bg.png", false, false, {"bg@2x.png"}, found("bg@2x.png", 2)},
        {"bg@2x.png", false, false, both, found("bg@2x.png", 2)}, // named explicitly
        {"bg@2x.png", true, false, {"bg.png"}, std::nullopt},
        {"photo.jpg", true, false, {"photo.jpg", "photo@2x.png"}, found("photo.jpg", 1)}, // extension kept
        {"QZResources.bundle/updateBanner/bg.png", true, false, {"QZResources.bundle/updateBanner/bg@2x.png"},
         found("QZResources.bundle/updateBanner/bg@2x.png", 2)},
        {"v1.2/icon", false, false, {"v1.2/icon.png"}, found("v1.2/icon.png", 1)}, // a dot in a folder
        {"missing.png", true, true, both, std::nullopt},
        {"", true, false, both, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveImageName(c.name, {c.retina, c.tablet}, existsIn(c.files)), c.expected);
    }
}

TEST(ImageNameTest, UniversalLookupFollowsTheDeviceFamily) {
    const std::set<std::string> all{"btn.png", "btn@2x.png", "btn_ipad.png", "btn_ipad@2x.png"};
    const std::set<std::string> noIpad{"btn.png", "btn@2x.png"};
    // A non-retina tablet asks for the "@2x" file alone, so it finds nothing when only btn.png and
    // btn_ipad.png exist. The last row is such a tablet again, with a name that lacks its
    // extension.
    const Case cases[] = {
        // Retina tablet: the "_ipad" form first (itself a named lookup), then "@2x".
        {"btn.png", true, true, all, found("btn_ipad@2x.png", 2)},
        {"btn.png", true, true, {"btn.png", "btn_ipad.png"}, found("btn_ipad.png", 1)},
        {"btn.png", true, true, noIpad, found("btn@2x.png", 2)},
        // Non-retina tablet: never the "_ipad" form.
        {"btn.png", false, true, all, found("btn@2x.png", 2)},
        {"btn.png", false, true, {"btn.png", "btn_ipad.png"}, std::nullopt},
        // Phones: the name unchanged.
        {"btn.png", true, false, all, found("btn@2x.png", 2)},
        {"btn.png", false, false, all, found("btn.png", 1)},
        {"btn", false, true, all, found("btn@2x.png", 2)},
    };
    for (const Case& c : cases) {
        // The same name recurs in many rows, so the trace needs the device flags to tell them
        // apart.
        SCOPED_TRACE(testing::Message() << c.name << " retina " << c.retina << " tablet " << c.tablet);
        EXPECT_EQ(resolveUniversalImageName(c.name, {c.retina, c.tablet}, existsIn(c.files)), c.expected);
    }
}

// The suffix goes in before the extension exactly as given, underscore included, and a name
// without an extension gains ".png". When the flag is false, familyImageName leaves the name
// alone.
TEST(ImageNameTest, FamilyNamesAndSuffixes) {
    EXPECT_EQ(imageNameWithSuffix("a/b.png", "_ipad"), "a/b_ipad.png");
    EXPECT_EQ(imageNameWithSuffix("pb-layer1", "Ipad"), "pb-layer1Ipad.png");
    EXPECT_EQ(familyImageName("niceButton.png", true, "Ipad"), "niceButtonIpad.png");
    EXPECT_EQ(familyImageName("select_ON.png", true, "_iPad"), "select_ON_iPad.png");
    EXPECT_EQ(familyImageName("niceButton.png", false, "Ipad"), "niceButton.png");
}

TEST(FontAliasesTest, NamesMapToDejaVuFaces) {
    struct AliasCase {
        const char* name;
        FontAlias face;
    };
    // Upper and lower case give the same face for GROBOLD. The last flag is set only for
    // GROBOLD-numbers, the condensed face, and an unknown name falls back to plain DejaVu Sans
    // instead of failing.
    const AliasCase cases[] = {
        {"GROBOLD", {"DejaVu Sans", true, false, false}},
        {"grobold", {"DejaVu Sans", true, false, false}},
        {"GROBOLD-numbers", {"DejaVu Sans", true, false, true}},
        {"DS-Digital", {"DejaVu Sans Mono", false, false, false}},
        {"HelveticaNeue-Light", {"DejaVu Sans", false, false, false}},
        {"Helvetica-Bold", {"DejaVu Sans", true, false, false}},
        {"ArialRoundedMTBold", {"DejaVu Sans", true, false, false}},
        {"MarkerFelt-Wide", {"DejaVu Serif", true, false, false}},
        {"System", {"DejaVu Sans", false, false, false}},
        {"System-Bold", {"DejaVu Sans", true, false, false}},
        {"Futura-Bold", {"DejaVu Sans", true, false, false}},
        {"Whatever", {"DejaVu Sans", false, false, false}},
    };
    for (const AliasCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveFontAlias(c.name), c.face);
    }
}
