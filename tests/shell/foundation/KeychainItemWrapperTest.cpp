/*
 * Exercises the keychain wrapper through its instances and its static calls, and checks the
 * outcome by reading the Keychain directly. An item is picked by account and group under one fixed
 * service name. The fixture gives each test its own keychain folder, so an item exists only once
 * the test has stored it.
 */
#include "shell/foundation/QZKeychainItemWrapper.h"

#include "ShellFoundationFixture.h"

#include "platform/foundation/data/PropertyList.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr const char* kGroup = "ZRTK482V51.com.pelmora.accounts";

Data bytes(std::string_view s) {
    return Data(s.begin(), s.end());
}

class KeychainItemWrapperTest : public ShellFoundationTest {};

} // namespace

TEST_F(KeychainItemWrapperTest, MissingItemStartsEmptyAndIsWrittenOnFirstChange) {
    auto item = QZKeychainItemWrapper::create("base3", kGroup);
    EXPECT_EQ(item->getStringData(), ""); // empty data, not yet in the keychain
    // The attributes are filled in before anything is stored; the identifier serves both as the
    // account and as the generic key.
    EXPECT_EQ(item->objectForKey(QZKeychainItemWrapper::kAccountKey), Value("base3"));
    EXPECT_EQ(item->objectForKey(QZKeychainItemWrapper::kServiceKey), Value("com.pelmora.kc"));
    EXPECT_EQ(item->objectForKey(QZKeychainItemWrapper::kAccessGroupKey), Value(kGroup));
    EXPECT_EQ(item->genericPasswordQuery().get(QZKeychainItemWrapper::kGenericKey), Value("base3"));
    EXPECT_FALSE(Keychain::find("com.pelmora.kc", "base3", kGroup));

    // A null value is refused with false; the text that follows creates the item.
    EXPECT_FALSE(item->setObject(Value(), QZKeychainItemWrapper::kValueDataKey)); // nil
    EXPECT_TRUE(item->setStringData("secret"));
    EXPECT_EQ(Keychain::find("com.pelmora.kc", "base3", kGroup), bytes("secret"));
    EXPECT_EQ(QZKeychainItemWrapper::getKeychainStringForId("base3", kGroup), "secret");
    EXPECT_FALSE(Keychain::find("com.pelmora.kc", "base3", "other.group")); // groups are apart
}

TEST_F(KeychainItemWrapperTest, AnEqualValueAnswersYesWithoutWriting) {
    ASSERT_TRUE(QZKeychainItemWrapper::setKeychainString("same", "vbase3", kGroup));
    // With writes failing, a true answer can only mean that no write was tried. The changed value
    // does need one, so it reports false and the stored text stays "same".
    Keychain::setFailsWrites(true);
    EXPECT_TRUE(QZKeychainItemWrapper::setKeychainString("same", "vbase3", kGroup));
    EXPECT_FALSE(QZKeychainItemWrapper::setKeychainString("changed", "vbase3", kGroup));
    Keychain::setFailsWrites(false);
    EXPECT_EQ(QZKeychainItemWrapper::getKeychainStringForId("vbase3", kGroup), "same");
    EXPECT_TRUE(QZKeychainItemWrapper::setKeychainString("changed", "vbase3", kGroup)); // an update
    EXPECT_EQ(QZKeychainItemWrapper::getKeychainStringForId("vbase3", kGroup), "changed");
}

TEST_F(KeychainItemWrapperTest, ValuesThatAreNotTextReadAsMissing) {
    // The byte 0xff cannot occur in UTF-8. The item exists, but the getter answers nothing instead
    // of damaged text.
    ASSERT_TRUE(Keychain::set({"com.pelmora.kc", "base3", kGroup, Data{0xff, 0xfe, 0x00}}));
    EXPECT_FALSE(QZKeychainItemWrapper::getKeychainStringForId("base3", kGroup));
}

TEST_F(KeychainItemWrapperTest, ResetDeletesALoadedItem) {
    ASSERT_TRUE(QZKeychainItemWrapper::setKeychainString("value", "mbase3", kGroup));
    // Created after the value was stored, so the wrapper starts out with it loaded.
    auto item = QZKeychainItemWrapper::create("mbase3", kGroup);
    ASSERT_EQ(item->getStringData(), "value");
    item->resetKeychainItem();
    EXPECT_FALSE(Keychain::find("com.pelmora.kc", "mbase3", kGroup));
    EXPECT_EQ(item->getStringData(), "");
    // After a reset the account reads as empty, unlike in a new wrapper, where it holds the
    // identifier.
    EXPECT_EQ(item->objectForKey(QZKeychainItemWrapper::kAccountKey), Value(""));
    EXPECT_EQ(item->objectForKey(QZKeychainItemWrapper::kLabelKey), Value(""));
    // A later write still goes to the item the query names.
    EXPECT_TRUE(item->setStringData("again"));
    EXPECT_EQ(Keychain::find("com.pelmora.kc", "mbase3", kGroup), bytes("again"));
}

TEST_F(KeychainItemWrapperTest, WithoutAGroupTheBundlesOwnIsUsed) {
    const std::string bundle = scratchFile("bundle");
    ASSERT_TRUE(FileSystem::createDirectories(bundle));
    ASSERT_TRUE(PropertyList::writeFile(bundle + "/Info.plist",
                                        Dictionary{{"CFBundleIdentifier", "com.pelmora.tuftin"}},
                                        PropertyList::Format::Xml));
    // Has to come before the write, which takes its default group from the main bundle. The
    // fixture's TearDown resets the path.
    Bundle::setMainPath(bundle);
    ASSERT_TRUE(QZKeychainItemWrapper::setKeychainString("mine", "item", std::nullopt));
    // The default group is the prefix also seen in kGroup, a dot, and the bundle identifier from
    // Info.plist.
    EXPECT_EQ(Keychain::find("com.pelmora.kc", "item", "ZRTK482V51.com.pelmora.tuftin"), bytes("mine"));
}
