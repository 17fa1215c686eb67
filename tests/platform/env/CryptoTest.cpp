/*
 * Compares digests, keyed digests and Base64 with known results, then checks the form and
 * repeatability of generated ids. Digests come back as raw bytes, so they pass through the hex
 * function before they are compared. Each Base64 table row is encoded and decoded again, while
 * malformed text must give an empty optional. The id tests share a process-wide seed, which has to
 * be removed after use.
 */
#include "platform/foundation/data/Crypto.h"
#include "platform/foundation/data/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace platform;

// Copies the characters alone, without a terminating zero that would change a digest.
static Data bytes(std::string_view s) {
    return Data(s.begin(), s.end());
}

TEST(CryptoTest, DigestVectors) {
    EXPECT_EQ(Crypto::hex(Crypto::sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Crypto::hex(Crypto::sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The text and byte overloads must agree on the same input.
    EXPECT_EQ(Crypto::hex(Crypto::sha1(bytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Crypto::hex(Crypto::md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Crypto::hex(Crypto::md5("The quick brown fox jumps over the lazy dog")),
              "9e107d9d372bb6826bd81d3542a419d6");
    // RFC 2202 test cases 1 and 2, and an empty key.
    EXPECT_EQ(Crypto::hex(Crypto::hmacSha1(Data(20, 0x0b), bytes("Hi There"))),
              "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(Crypto::hex(Crypto::hmacSha1("Jefe", "what do ya want for nothing?")),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(Crypto::hex(Crypto::hmacSha1("", "")), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
    // A byte below 16 keeps its leading zero, so the output has two digits per byte.
    EXPECT_EQ(Crypto::hex(Data{0x00, 0xab, 0xff}, Crypto::HexCase::Upper), "00ABFF");
}

TEST(CryptoTest, Base64EncodeTable) {
    using A = Crypto::Base64Alphabet;
    using P = Crypto::Padding;
    struct Case {
        Data in;
        A alphabet;
        P padding;
        const char* out;
    };
    // The bytes fb ff bf split into the six-bit values 62, 63, 62, 63, the two places where the
    // alphabets differ. With fb ff alone the last value is 60, written as 8.
    const Case cases[] = {
        {{}, A::Standard, P::With, ""},
        {bytes("f"), A::Standard, P::With, "Zg=="},
        {bytes("fo"), A::Standard, P::With, "Zm8="},
        {bytes("foo"), A::Standard, P::With, "Zm9v"},
        {bytes("foobar"), A::Standard, P::With, "Zm9vYmFy"},
        {{0xfb, 0xff, 0xbf}, A::Standard, P::With, "+/+/"},
        {{0xfb, 0xff, 0xbf}, A::UrlSafe, P::With, "-_-_"},
        {{0xfb, 0xff}, A::UrlSafe, P::None, "-_8"},
        {bytes("f"), A::UrlSafe, P::None, "Zg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(Crypto::base64Encode(c.in, c.alphabet, c.padding), c.out);
        // The decoder is told the alphabet but not the padding, so it must accept both forms.
        auto back = Crypto::base64Decode(c.out, c.alphabet);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.in);
    }
    // A long input has no line breaks.
    EXPECT_EQ(Crypto::base64Encode(Data(300, 7)).find('\n'), std::string::npos);
}

TEST(CryptoTest, Base64DecodeRejectsBadInput) {
    using A = Crypto::Base64Alphabet;
    EXPECT_FALSE(Crypto::base64Decode("Zm9v!", A::Standard));
    EXPECT_FALSE(Crypto::base64Decode("Zm9 v", A::Standard));
    EXPECT_FALSE(Crypto::base64Decode("Z", A::Standard));        // no encoder writes 1 char of a group
    EXPECT_FALSE(Crypto::base64Decode("Zg=", A::Standard));      // padding that does not complete the group
    EXPECT_FALSE(Crypto::base64Decode("Zg==Zg==", A::Standard)); // padding in the middle
    EXPECT_FALSE(Crypto::base64Decode("-_-_", A::Standard));     // other alphabet
    EXPECT_FALSE(Crypto::base64Decode("+/+/", A::UrlSafe));
    EXPECT_EQ(*Crypto::base64Decode("Zm8", A::Standard), bytes("fo")); // padding optional
}

TEST(UuidTest, RandomVersion4UpperCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string id = Uuid::generate();
        ASSERT_TRUE(Uuid::isValid(id)) << id;
        // Index 14 opens the third group and holds the version. Index 19 opens the fourth, where
        // the variant bits 10 leave 8, 9, A or B.
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos);
        EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
    // The three bad ids are one digit short, have a wrong separator, and start with a letter that
    // is not hexadecimal.
    EXPECT_FALSE(Uuid::isValid("00000000-0000-0000-0000-00000000000"));
    EXPECT_FALSE(Uuid::isValid("00000000-0000-0000-0000+000000000000"));
    EXPECT_FALSE(Uuid::isValid("G0000000-0000-0000-0000-000000000000"));
}

// A fuzzing run seeds the ids: the same seed gives the same ids, still of version 4.
TEST(UuidTest, ASeedRepeatsTheIdsUntilItIsTakenAway) {
    // Elements of a braced list are evaluated left to right, so the ids keep the order in which
    // they were made.
    auto three = [] { return std::vector<std::string>{Uuid::generate(), Uuid::generate(), Uuid::generate()}; };
    Uuid::setSeed(5);
    const auto first = three();
    // Setting the same seed again restarts the sequence; without this the next three ids would
    // simply follow on.
    Uuid::setSeed(5);
    EXPECT_EQ(three(), first);
    EXPECT_EQ(first[0][14], '4');
    EXPECT_NE(first[0], first[1]);
    // The seed outlives the test, so it must be cleared or later ids in this process would stay
    // predictable.
    Uuid::setSeed(std::nullopt);
    EXPECT_NE(three(), first);
}
