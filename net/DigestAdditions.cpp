#include "net/DigestAdditions.h"

#include "kit/foundation/Log.h"

#include <openssl/evp.h>

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// Empty when libcrypto refuses the digest (a FIPS-only configuration has no MD5), which no server
/// accepts as a signature.
kit::Bytes digest(const EVP_MD* type, std::span<const std::uint8_t> bytes) {
    kit::Bytes digest(EVP_MAX_MD_SIZE);
    unsigned length = 0;
    if (!type || !EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, type, nullptr)) {
        kit::log("ERROR: libcrypto cannot compute the digest");
        return {};
    }
    digest.resize(length);
    return digest;
}

std::string hexadecimal(const kit::Bytes& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

} // namespace

kit::Bytes sha1Digest(std::span<const std::uint8_t> bytes) {
    return digest(EVP_sha1(), bytes);
}

kit::Bytes sha1Digest(std::string_view text) {
    return sha1Digest(bytesOf(text));
}

std::string sha1Hash(std::span<const std::uint8_t> bytes) {
    return hexadecimal(sha1Digest(bytes));
}

std::string sha1Hash(std::string_view text) {
    return sha1Hash(bytesOf(text));
}

kit::Bytes MD5Digest(std::span<const std::uint8_t> bytes) {
    return digest(EVP_md5(), bytes);
}

kit::Bytes MD5Digest(std::string_view text) {
    return MD5Digest(bytesOf(text));
}

std::string MD5Hash(std::span<const std::uint8_t> bytes) {
    return hexadecimal(MD5Digest(bytes));
}

std::string MD5Hash(std::string_view text) {
    return MD5Hash(bytesOf(text));
}
