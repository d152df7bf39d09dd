#include "kit/graphics/Exif.h"

#include <cstring>

namespace kit {

namespace {

constexpr std::uint8_t markerPrefix = 0xFF;
constexpr std::uint8_t startOfImage = 0xD8;
constexpr std::uint8_t startOfScan = 0xDA;
constexpr std::uint8_t endOfImage = 0xD9;
constexpr std::uint8_t app1 = 0xE1;
constexpr char exifSignature[] = {'E', 'x', 'i', 'f', 0, 0};

constexpr std::uint16_t tiffMagic = 42;
constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t shortType = 3;
constexpr std::size_t ifdEntrySize = 12;

// Markers that carry no length: TEM and the restart markers.
bool isStandalone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Reads integers in the block's byte order; every read is checked with contains() first.
class TiffReader {
public:
    TiffReader(const std::uint8_t* data, std::size_t size, bool bigEndian)
        : m_data(data), m_size(size), m_bigEndian(bigEndian) {}

    bool contains(std::size_t offset, std::size_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }
    std::uint16_t u16(std::size_t offset) const {
        const std::uint8_t* p = m_data + offset;
        return m_bigEndian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
    }
    std::uint32_t u32(std::size_t offset) const {
        std::uint32_t first = u16(offset), second = u16(offset + 2);
        return m_bigEndian ? first << 16 | second : second << 16 | first;
    }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_bigEndian = false;
};

} // namespace

int exifOrientation(const std::uint8_t* tiff, std::size_t size) {
    if (size < 8)
        return 1;
    bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    TiffReader reader(tiff, size, bigEndian);
    if (reader.u16(2) != tiffMagic)
        return 1;
    // Only IFD0 is read and no offset chain is followed, so hostile offsets cannot make a loop.
    std::size_t ifd = reader.u32(4);
    if (!reader.contains(ifd, 2))
        return 1;
    std::size_t entryCount = reader.u16(ifd);
    for (std::size_t index = 0; index < entryCount; ++index) {
        std::size_t entry = ifd + 2 + index * ifdEntrySize;
        if (!reader.contains(entry, ifdEntrySize))
            return 1;
        if (reader.u16(entry) != orientationTag)
            continue;
        if (reader.u16(entry + 2) != shortType || reader.u32(entry + 4) == 0)
            return 1;
        int orientation = reader.u16(entry + 8);
        return orientation >= 1 && orientation <= 8 ? orientation : 1;
    }
    return 1;
}

int jpegExifOrientation(const std::uint8_t* jpeg, std::size_t size) {
    if (size < 2 || jpeg[0] != markerPrefix || jpeg[1] != startOfImage)
        return 1;
    std::size_t position = 2;
    while (size - position >= 4) {
        if (jpeg[position] != markerPrefix)
            return 1;
        std::uint8_t marker = jpeg[position + 1];
        if (marker == markerPrefix) { // a fill byte
            ++position;
            continue;
        }
        if (marker == startOfScan || marker == endOfImage)
            return 1;
        if (isStandalone(marker)) {
            position += 2;
            continue;
        }
        std::size_t length = std::size_t(jpeg[position + 2]) << 8 | jpeg[position + 3];
        if (length < 2 || length > size - position - 2)
            return 1;
        const std::uint8_t* segment = jpeg + position + 4;
        std::size_t segmentSize = length - 2;
        if (marker == app1 && segmentSize >= sizeof exifSignature &&
            std::memcmp(segment, exifSignature, sizeof exifSignature) == 0)
            return exifOrientation(segment + sizeof exifSignature, segmentSize - sizeof exifSignature);
        position += 2 + length;
    }
    return 1;
}

} // namespace kit
