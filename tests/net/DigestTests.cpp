#include "net/DigestAdditions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct DigestCase {
    std::string input;
    const char* md5;
    const char* sha1;
};

// RFC 1321 and FIPS 180-1 test vectors, plus binary input.
const DigestCase kCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"a", "0cc175b9c0f1b6a831c399e269772661", "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732"},
    {std::string(1, '\0'), "93b885adfe0da089cdf634904fd59f71", "5ba93c9db0cff93f52b521d7420e43f6eda2784f"},
    {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21",
     "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
};

std::string hexadecimal(const kit::Bytes& bytes) {
    std::string text;
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

TEST(DigestTests, TextAndBytesGiveTheStandardDigests) {
    for (const DigestCase& entry : kCases) {
        SCOPED_TRACE(entry.input.substr(0, 40));
        const kit::Bytes bytes(entry.input.begin(), entry.input.end());

        EXPECT_EQ(MD5Hash(entry.input), entry.md5);
        EXPECT_EQ(MD5Hash(bytes), entry.md5);
        EXPECT_EQ(sha1Hash(entry.input), entry.sha1);
        EXPECT_EQ(sha1Hash(bytes), entry.sha1);

        EXPECT_EQ(MD5Digest(bytes).size(), 16u);
        EXPECT_EQ(sha1Digest(bytes).size(), 20u);
        EXPECT_EQ(hexadecimal(MD5Digest(entry.input)), entry.md5);
        EXPECT_EQ(hexadecimal(sha1Digest(entry.input)), entry.sha1);
    }
}

TEST(DigestTests, TextIsDigestedAsItsUtf8Bytes) {
    const std::string text = "Zürich ☀";
    const kit::Bytes utf8 = {'Z', 0xc3, 0xbc, 'r', 'i', 'c', 'h', ' ', 0xe2, 0x98, 0x80};
    EXPECT_EQ(MD5Hash(text), MD5Hash(utf8));
    EXPECT_EQ(sha1Hash(text), sha1Hash(utf8));
    EXPECT_NE(MD5Hash(text), MD5Hash("Zurich"));
}

} // namespace
