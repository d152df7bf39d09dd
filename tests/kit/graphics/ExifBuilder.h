#pragma once

#include "kit/foundation/Files.h"

#include <cstdint>
#include <vector>

// Builds EXIF metadata byte by byte, so tests can hand the parser exactly the damage they mean.
namespace exif_builder {

constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t shortType = 3;
constexpr std::uint16_t longType = 4;

struct IfdEntry {
    std::uint16_t tag = orientationTag;
    std::uint16_t type = shortType;
    std::uint32_t count = 1;
    std::uint32_t value = 1;
};

inline void put16(kit::Bytes& out, std::uint16_t value, bool bigEndian) {
    if (bigEndian)
        out.insert(out.end(), {std::uint8_t(value >> 8), std::uint8_t(value)});
    else
        out.insert(out.end(), {std::uint8_t(value), std::uint8_t(value >> 8)});
}

inline void put32(kit::Bytes& out, std::uint32_t value, bool bigEndian) {
    put16(out, std::uint16_t(bigEndian ? value >> 16 : value), bigEndian);
    put16(out, std::uint16_t(bigEndian ? value : value >> 16), bigEndian);
}

/// A TIFF structure with one IFD right after the header (offset 8) unless ifdOffset says otherwise.
inline kit::Bytes tiffBlock(const std::vector<IfdEntry>& entries, bool bigEndian = false,
                            std::uint32_t ifdOffset = 8) {
    kit::Bytes out = bigEndian ? kit::Bytes{'M', 'M'} : kit::Bytes{'I', 'I'};
    put16(out, 42, bigEndian);
    put32(out, ifdOffset, bigEndian);
    put16(out, std::uint16_t(entries.size()), bigEndian);
    for (const IfdEntry& entry : entries) {
        put16(out, entry.tag, bigEndian);
        put16(out, entry.type, bigEndian);
        put32(out, entry.count, bigEndian);
        if (entry.type == shortType) {
            put16(out, std::uint16_t(entry.value), bigEndian);
            put16(out, 0, bigEndian);
        } else {
            put32(out, entry.value, bigEndian);
        }
    }
    put32(out, 0, bigEndian);
    return out;
}

inline kit::Bytes orientationBlock(int orientation, bool bigEndian = false) {
    return tiffBlock({{orientationTag, shortType, 1, std::uint32_t(orientation)}}, bigEndian);
}

/// A JPEG marker segment: FF, the marker, the length and the payload.
inline kit::Bytes segment(std::uint8_t marker, const kit::Bytes& payload) {
    std::size_t length = payload.size() + 2;
    kit::Bytes out{0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline kit::Bytes exifSegment(const kit::Bytes& tiff) {
    kit::Bytes payload{'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    return segment(0xE1, payload);
}

/// The JPEG with extra bytes inserted right after its start-of-image marker.
inline kit::Bytes insertedAfterStart(const kit::Bytes& jpeg, const kit::Bytes& extra) {
    kit::Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

} // namespace exif_builder
