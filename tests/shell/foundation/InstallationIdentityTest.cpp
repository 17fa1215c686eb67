/*
 * Checks how QZUtils makes, stores and finds again the installation's identifiers. Tests typically
 * obtain an id, alter the keychain or the caches copy, call restartProcess() to forget what is
 * held in memory, and ask again; without the restart, the id kept for the run would answer.
 * descramble() reverses the scrambling on its own, so tests compare plain inputs instead of fixed
 * outputs. The table test at the end only scans text and needs no fixture.
 */
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "ShellFoundationFixture.h"

#include "platform/core/Random.h"
#include "platform/core/SequenceRandom.h"
#include "platform/foundation/data/Crypto.h"
#include "platform/foundation/data/Uuid.h"
#include "platform/security/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

using namespace platform;

namespace {

constexpr const char* kService = "com.pelmora.kc";
constexpr const char* kGroup = "ZRTK482V51.com.pelmora.accounts";
// Two hex digits per key byte: descramble() reads byte i at offset 2 * i, so the 120 digits cover
// 60 positions.
constexpr const char* kKeyHex =
    "3c7e19a05b2f84d6e1c9736b0a5fd28e4b17c3905ae62d8f1b46c07e93a5d21f8c6b04e7a93d15f28c0b6e"
    "74d19a3f5c82e06b4d7a19c3f5e08b62d4";
// Applied from the last to the first, so each insertion shifts the fillers already placed behind
// it. In a long enough text the filler put in at 31 ends at index 41, pushed on by the ten that
// follow. Changing the order or a value makes descramble() pick out the wrong characters.
constexpr std::size_t kFillerPositions[] = {2, 3, 5, 7, 11, 14, 17, 19, 23, 29, 31};

struct Descrambled {
    std::string text;
    std::string fillers; // in the order they were inserted (from the last position to the first)
};

// The inverse of the scrambling: undo the base64, the XOR with the key table and the reversal,
// then take the 11 fillers out where the insertions (clamped to the text) left them.
std::optional<Descrambled> descramble(const std::string& id) {
    auto bytes = Crypto::base64Decode(id, Crypto::Base64Alphabet::UrlSafe);
    // An id holds 11 fillers even for an empty input, so fewer bytes cannot be one. The check also
    // keeps text.size() - 11 below from wrapping round to a huge number.
    if (!bytes || bytes->size() < 11)
        return std::nullopt;
    // Bytes beyond the key were only reversed, never XORed, so the loop stops at 60. An
    // 80-character input gives 91 bytes, of which the last 31 are left as they are.
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes->size(), 60); ++i)
        (*bytes)[i] ^= static_cast<std::uint8_t>(std::stoi(std::string(kKeyHex + 2 * i, 2), nullptr, 16));
    // Reversed only after the XOR, because the key runs along the already reversed bytes.
    const std::string text(bytes->rbegin(), bytes->rend());
    // Replay the insertions on markers: -1 for an original character, k for the k-th filler.
    std::vector<int> markers(text.size() - 11, -1);
    int k = 0;
    // The clamp uses the size at that moment, which grows by one each time. For "abc" the
    // positions 31, 29, 23, 19, 17, 14 and 11 become 3, 4, 5, 6, 7, 8 and 9, each an append; 7, 5,
    // 3 and 2 then fit unclamped.
    for (auto it = std::rbegin(kFillerPositions); it != std::rend(kFillerPositions); ++it)
        markers.insert(markers.begin() + static_cast<std::ptrdiff_t>(std::min(*it, markers.size())), k++);
    Descrambled out;
    out.fillers.resize(11);
    // The markers now line up with the text one to one: fillers go to the slot of their insertion
    // number, the other characters keep their order.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (markers[i] < 0)
            out.text += text[i];
        else
            out.fillers[static_cast<std::size_t>(markers[i])] = text[i];
    }
    return out;
}

// Refuses base64's "=" padding along with "+" and "/". An empty string passes, so callers check
// the size too. The cast is needed because std::isalnum is undefined for negative char values.
bool isUrlSafe(const std::string& id) {
    return std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

Data bytes(std::string_view s) {
    return Data(s.begin(), s.end());
}

class InstallationIdentityTest : public ShellFoundationTest {
protected:
    // An absent item gives nothing, an emptied one gives "". The reset test depends on that
    // difference.
    std::optional<std::string> keychainItem(const char* account) {
        auto stored = Keychain::find(kService, account, kGroup);
        if (!stored)
            return std::nullopt;
        return std::string(stored->begin(), stored->end());
    }
    // A failing ASSERT returns from this helper only: the test is marked as failed but carries on
    // with its next line.
    void plantKeychainItem(const char* account, const std::string& text) {
        ASSERT_TRUE(Keychain::set({kService, account, kGroup, bytes(text)}));
    }
    std::string cachesFile() const { return home() + "/Library/Caches/qzi/qzb"; }
    // Matches whole lines. restartProcess() does not clear the collected log, so a line from
    // before a restart still counts.
    bool logged(const std::string& line) {
        auto lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

} // namespace

TEST_F(InstallationIdentityTest, FirstLaunchMakesA64CharacterUrlSafeIdFromTheVendorId) {
    const std::string id = QZUtils::appUUID();
    // "v", the 36-character vendor id and 11 fillers make 48 bytes, which base64 turns into
    // exactly 64 characters without padding.
    EXPECT_EQ(id.size(), 64u);
    EXPECT_TRUE(isUrlSafe(id)) << id;
    EXPECT_EQ(keychainItem("base3"), id);
    EXPECT_EQ(FileSystem::readText(cachesFile()), id);
    // Private to the user, as the keychain's copy is.
    struct stat st {};
    ASSERT_EQ(::stat(cachesFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(Keychain::filePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(logged("AppInit: w=1"));
    EXPECT_EQ(QZUtils::appUUID(), id); // kept for the run

    auto plain = descramble(id);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text, "v" + *DeviceIdentity::vendorIdentifier());
}

TEST_F(InstallationIdentityTest, StableAcrossProcessesOnOneHome) {
    const std::string id = QZUtils::appUUID();
    restartProcess();
    EXPECT_EQ(QZUtils::appUUID(), id);
    // The caches copy is intact here as well; r=1 rather than f=1 tells that the keychain
    // answered.
    EXPECT_TRUE(logged("AppInit: r=1"));
}

TEST_F(InstallationIdentityTest, SurvivesWipingTheCachesFolder) {
    const std::string id = QZUtils::appUUID();
    std::filesystem::remove_all(home() + "/Library/Caches");
    restartProcess();
    EXPECT_EQ(QZUtils::appUUID(), id);
    // The keychain served: the caches copy is not written back.
    EXPECT_FALSE(FileSystem::exists(cachesFile()));
}

TEST_F(InstallationIdentityTest, RecoveredFromTheCachesCopyWhenTheKeychainFileIsGone) {
    const std::string id = QZUtils::appUUID();
    // A true result also proves that the first launch had created the file. The restart below then
    // makes the keychain start without it.
    ASSERT_TRUE(std::filesystem::remove(Keychain::filePath()));
    restartProcess();
    EXPECT_EQ(QZUtils::appUUID(), id);
    EXPECT_TRUE(logged("AppInit: f=1"));
    EXPECT_FALSE(keychainItem("base3")); // the keychain is not written back
}

TEST_F(InstallationIdentityTest, KeychainWinsOverADifferentCachesCopy) {
    // Different letters and lengths tell the two sources apart. Both are long enough to be
    // accepted, so the order of preference alone decides.
    plantKeychainItem("base3", std::string(20, 'k'));
    ASSERT_TRUE(FileSystem::createDirectories(home() + "/Library/Caches/qzi"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(cachesFile(), std::string(30, 'f')));
    EXPECT_EQ(QZUtils::appUUID(), std::string(20, 'k'));
    EXPECT_EQ(FileSystem::readText(cachesFile()), std::string(30, 'f'));
}

TEST_F(InstallationIdentityTest, StoredIdsShorterThan20CharactersCountAsMissing) {
    plantKeychainItem("base3", std::string(19, 'k'));
    ASSERT_TRUE(FileSystem::createDirectories(home() + "/Library/Caches/qzi"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(cachesFile(), std::string(20, 'f')));
    EXPECT_EQ(QZUtils::appUUID(), std::string(20, 'f')); // 19 in the keychain: missing; 20 in the file: used

    // The 20-character id is held for the run, so the shortened file would go unnoticed without a
    // restart.
    restartProcess();
    ASSERT_TRUE(FileSystem::writeTextAtomically(cachesFile(), std::string(19, 'f')));
    // Both copies now have 19 characters, so neither counts; a new id is made and replaces both.
    const std::string id = QZUtils::appUUID();
    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(keychainItem("base3"), id);
    EXPECT_EQ(FileSystem::readText(cachesFile()), id);
}

TEST_F(InstallationIdentityTest, DescramblingWithAnInjectedRandomSourceGivesBackTheInput) {
    // Filler codes are 32 + (value mod 93): space up to "|".
    const std::vector<std::uint64_t> script{0, 92, 93, 4294967295ULL, 40, 41, 42, 43, 44, 45, 46};
    // Worked out by the same formula: 0 gives a space, 92 gives "|", 93 wraps round to a space,
    // and 4294967295 leaves 3, which gives "#".
    std::string expectedFillers;
    for (auto v : script)
        expectedFillers += static_cast<char>(32 + v % 93);
    struct Case {
        std::string input;
        std::size_t idLength;
    };
    // The length is (input + 11) * 4 / 3, rounded up since there is no padding: 36 characters make
    // 47 bytes and 63 characters, 3 make 14 and 19, 80 make 91 and 122.
    const Case cases[] = {
        {"v" + Uuid::generate(), 64},
        {Uuid::generate(), 63},
        {std::string(31, 'x'), 56},
        {"abc", 19}, // shorter than the filler table: positions clamp to the text
        {"", 15},
        {std::string(80, 'z'), 122}, // beyond the key table's 60 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A fresh source for each case starts the script again at its first value. Its eleven
        // values serve one filler each, in insertion order, which is the order descramble()
        // reports them in.
        Random::setShared(std::make_shared<SequenceRandom>(script));
        const std::string id = QZUtils::createUIDFromOldUID(c.input);
        EXPECT_EQ(id.size(), c.idLength);
        EXPECT_TRUE(isUrlSafe(id));
        auto plain = descramble(id);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->text, c.input);
        EXPECT_EQ(plain->fillers, expectedFillers);
    }
    // Random fillers: the same input scrambles differently each time.
    Random::resetShared();
    EXPECT_NE(QZUtils::createUIDFromOldUID("same input of thirty-seven chars!!!!"),
              QZUtils::createUIDFromOldUID("same input of thirty-seven chars!!!!"));
}

TEST_F(InstallationIdentityTest, AllZeroVendorIdCountsAsAbsent) {
    ASSERT_TRUE(Keychain::set({DeviceIdentity::kKeychainService, DeviceIdentity::kVendorAccount, "",
                               bytes("00000000-0000-0000-0000-000000000000")}));
    EXPECT_FALSE(QZUtils::getVendorIdFromSystem());
    EXPECT_FALSE(QZUtils::getQZVendorId());
    auto plain = descramble(QZUtils::appUUID());
    ASSERT_TRUE(plain);
    // Without a vendor id the plain text is "r" and a generated UUID, 1 + 36 characters.
    EXPECT_EQ(plain->text.size(), 37u);
    EXPECT_EQ(plain->text[0], 'r');
    EXPECT_TRUE(Uuid::isValid(plain->text.substr(1)));

    // Remembered as absent for the whole run, even once the platform has one.
    ASSERT_TRUE(Keychain::set(
        {DeviceIdentity::kKeychainService, DeviceIdentity::kVendorAccount, "", bytes(Uuid::generate())}));
    Keychain::resetForTesting(); // drops the platform's own cache
    // The reset is followed by naming the folder again, as in restartProcess(). The shell's own
    // state is left alone here, which is why getQZVendorId() still answers nothing below while
    // getVendorIdFromSystem() already sees the new id.
    Keychain::setDirectory(keychainFolder());
    EXPECT_TRUE(QZUtils::getVendorIdFromSystem());
    EXPECT_FALSE(QZUtils::getQZVendorId());
    EXPECT_FALSE(keychainItem("vbase3"));
}

TEST_F(InstallationIdentityTest, VendorIdIsScrambledStoredAndKept) {
    const auto id = QZUtils::getQZVendorId();
    ASSERT_TRUE(id);
    EXPECT_EQ(keychainItem("vbase3"), *id);
    EXPECT_EQ(descramble(*id)->text, *DeviceIdentity::vendorIdentifier());
    restartProcess();
    EXPECT_EQ(QZUtils::getQZVendorId(), id);

    restartProcess();
    // Both sources have to go: the stored item would answer by itself, and so would a device that
    // still offers a vendor id. The restart before it drops the value held in memory.
    ASSERT_TRUE(Keychain::remove(kService, "vbase3", kGroup));
    DeviceProfile profile;
    profile.setOffers(DeviceProfile::kVendorIdentifier, false);
    DeviceProfile::setCurrent(profile);
    EXPECT_FALSE(QZUtils::getQZVendorId());
    // This is the first app id asked for in this test, so it is made now, with no vendor id to
    // build on.
    EXPECT_EQ(descramble(QZUtils::appUUID())->text[0], 'r');
}

TEST_F(InstallationIdentityTest, AdvertisingIdIsScrambledAnewOnEveryCall) {
    const auto first = QZUtils::getQZAdvertisingId();
    const auto second = QZUtils::getQZAdvertisingId();
    ASSERT_TRUE(first && second);
    // The plain text is the same both times; the freshly drawn fillers make the difference.
    EXPECT_NE(*first, *second);
    const std::string plain = *DeviceIdentity::advertisingIdentifier();
    EXPECT_EQ(descramble(*first)->text, plain);
    EXPECT_EQ(descramble(*second)->text, plain);

    // Switching tracking off keeps the identifier but puts "-" in front of it. No restart is
    // needed, since each call scrambles anew.
    DeviceIdentity::setAdvertisingTrackingEnabled(false);
    EXPECT_EQ(descramble(*QZUtils::getQZAdvertisingId())->text, "-" + plain);

    DeviceProfile profile;
    profile.setOffers(DeviceProfile::kAdvertisingIdentifier, false);
    DeviceProfile::setCurrent(profile);
    EXPECT_FALSE(QZUtils::getQZAdvertisingId());
}

TEST_F(InstallationIdentityTest, ShortIdIsSaltedSha1OfTheId) {
    const std::string shortId = QZUtils::appUUIDShort();
    // SHA-1 yields 20 bytes, written as two lower-case hex digits each.
    EXPECT_EQ(shortId.size(), 40u);
    EXPECT_TRUE(std::all_of(shortId.begin(), shortId.end(),
                            [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }));
    // The salt goes in front of the scrambled id, not its plain text, so the short id changes
    // whenever the app id does.
    EXPECT_EQ(shortId, QZURLUtils::sha1StringWithString("mwtqlrhgsn#!((__k29731JQXpo!.vhrsmxwqzry" +
                                                        QZUtils::appUUID()));
    EXPECT_EQ(QZUtils::appUUIDShort(), shortId);
}

TEST_F(InstallationIdentityTest, FailedKeychainWriteFallsBackToTheCachesCopy) {
    // Set before the first appUUID(), so the new id reaches only the caches file and the log says
    // w=0 instead of w=1.
    Keychain::setFailsWrites(true);
    const std::string id = QZUtils::appUUID();
    EXPECT_TRUE(logged("AppInit: w=0"));
    EXPECT_EQ(FileSystem::readText(cachesFile()), id);
    restartProcess(); // the keychain works again, still without the id
    EXPECT_EQ(QZUtils::appUUID(), id);
    EXPECT_TRUE(logged("AppInit: f=1"));
}

TEST_F(InstallationIdentityTest, ResetUuidEmptiesTheItemsSoTheNextRunMakesANewId) {
    const std::string id = QZUtils::appUUID();
    QZUtils::setKeychainMigBaseID("migrated-id-of-some-length");
    QZUtils::resetUUID();
    // The items stay in the keychain with empty text. That is below the 20-character minimum, so
    // the next run treats them as missing.
    EXPECT_EQ(keychainItem("base3"), "");
    EXPECT_EQ(keychainItem("mbase3"), "");
    // With the caches folder gone too, no copy there can bring the old id back after the restart.
    std::filesystem::remove_all(home() + "/Library/Caches");
    restartProcess();
    const std::string fresh = QZUtils::appUUID();
    EXPECT_NE(fresh, id);
    EXPECT_EQ(fresh.size(), 64u);
}

TEST_F(InstallationIdentityTest, AppInstanceIdIsAUuidKeptInUserDefaults) {
    const std::string iid = QZUtils::appIID();
    EXPECT_TRUE(Uuid::isValid(iid));
    restartProcess(); // saved, not only in memory
    EXPECT_EQ(QZUtils::appIID(), iid);

    // The minimum is 30 characters: 29 are replaced, while 30 are kept even though they are no
    // UUID. The changes show without a restart, so the stored value is looked at on each of these
    // calls.
    UserDefaults::standard().setString("aiid", std::string(29, 'a'));
    EXPECT_TRUE(Uuid::isValid(QZUtils::appIID())); // too short: replaced
    UserDefaults::standard().setString("aiid", std::string(30, 'a'));
    EXPECT_EQ(QZUtils::appIID(), std::string(30, 'a'));
    UserDefaults::standard().setInteger("aiid", 5);
    EXPECT_TRUE(Uuid::isValid(QZUtils::appIID())); // not a text: replaced
}

TEST(FindUIDParamValueTest, ValueUpToTheFirstTerminatorWithin41Characters) {
    const std::string v40(40, 'x');
    struct Case {
        const char* name;
        std::string text;
        // Empty text and nothing are different answers: "uid=&" has a value of no characters,
        // whereas a missing name or terminator gives no value.
        std::optional<std::string> expected;
    };
    // The terminators covered are "&", the double quote, the space and the comma. With 40
    // characters of value the terminator is the 41st and still found; with 41 it is the 42nd and
    // the answer is nothing.
    const Case cases[] = {
        {"uid=", "a?uid=abc&b=1", "abc"},
        {"uid=", "{\"uid=abc\"}", "abc"},
        {"uid=", "uid=abc def", "abc"},
        {"uid=", "uid=abc,def", "abc"},
        {"uid=", "uid=&", ""},
        {"uid=", "uid=" + v40 + "&", v40},           // terminator at the 41st character
        {"uid=", "uid=" + v40 + "x&", std::nullopt}, // one beyond the window
        {"uid=", "uid=abc", std::nullopt},           // ends before a terminator: never read past
        {"uid=", "nothing here", std::nullopt},
        {"", "uid=abc&", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QZUtils::findUIDParamValue(c.name, c.text), c.expected);
    }
}
