#pragma once

#include "kit/foundation/Files.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Digests with which the service clients sign their requests. Text is digested as its UTF-8 bytes.

/// The 20-byte SHA-1 digest (FIPS 180-1).
kit::Bytes sha1Digest(std::span<const std::uint8_t> bytes);
kit::Bytes sha1Digest(std::string_view text);
/// The SHA-1 digest as 40 lowercase hexadecimal digits.
std::string sha1Hash(std::span<const std::uint8_t> bytes);
std::string sha1Hash(std::string_view text);

/// The 16-byte MD5 digest (RFC 1321).
kit::Bytes MD5Digest(std::span<const std::uint8_t> bytes);
kit::Bytes MD5Digest(std::string_view text);
/// The MD5 digest as 32 lowercase hexadecimal digits.
std::string MD5Hash(std::span<const std::uint8_t> bytes);
std::string MD5Hash(std::string_view text);
