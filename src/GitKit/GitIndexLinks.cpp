/*
 * Walks the entries of a git index held in memory and collects the paths whose mode marks a
 * gitlink. gitlinkPaths() checks the header, then has entries() try the whole walk with each
 * object-name length in turn, since the header read here does not give that length. A walk that
 * fails at any point yields nothing, not a partial list.
 */
#include "GitKit/GitIndexLinks.h"

#include <algorithm>
#include <cstdint>

namespace ravlen::gitindex {
namespace {

constexpr std::uint32_t gitlinkMode = 0160000;
// Masks off the permission bits and leaves the file type: a symbolic link, 0120000, shares bits
// with a gitlink but does not compare equal.
constexpr std::uint32_t modeTypeMask = 0170000;
constexpr std::uint16_t extendedFlag = 0x4000;
constexpr std::uint16_t nameLengthMask = 0x0FFF;

// Neither reader checks bounds; the caller must have made sure of the bytes. The cast keeps bytes
// above 0x7F from being sign-extended over the higher ones.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < 4; ++index)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + index]);
    return value;
}

std::uint16_t bigEndian16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                      static_cast<unsigned char>(bytes[at + 1]));
}

// git's offset varint of index version 4.
std::optional<std::size_t> varint(std::string_view bytes, std::size_t& at) {
    // Each further byte adds one before shifting, so no value has two spellings: 0x7F is 127 and
    // 0x80 0x00 is ((0 + 1) << 7) + 0 = 128. The limit on `value` keeps the shift from
    // overflowing.
    if (at >= bytes.size())
        return std::nullopt;
    unsigned char c = static_cast<unsigned char>(bytes[at++]);
    std::size_t value = c & 127;
    while (c & 128) {
        if (at >= bytes.size() || value > (SIZE_MAX >> 8))
            return std::nullopt;
        c = static_cast<unsigned char>(bytes[at++]);
        value = ((value + 1) << 7) + (c & 127);
    }
    return value;
}

// One pass over the entries with an assumed object-name length. Every entry's recorded name
// length must agree with its path, and the padding must be zeros, so a wrong guess fails.
std::optional<std::vector<std::string>> entries(std::string_view bytes, std::uint32_t version,
                                                std::uint32_t count, std::size_t hashSize) {
    std::vector<std::string> links;
    std::string previous;
    std::size_t at = 12;
    const std::size_t fixed = 40 + hashSize + 2; // ten 32-bit stat fields, the object name, the flags
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        if (at + fixed > bytes.size())
            return std::nullopt;
        // The mode is the seventh of the 32-bit fields, so it starts at 6 * 4 = 24.
        const std::uint32_t mode = bigEndian32(bytes, at + 24);
        const std::uint16_t flags = bigEndian16(bytes, at + 40 + hashSize);
        std::size_t cursor = at + fixed;
        if (flags & extendedFlag) {
            if (version < 3)
                return std::nullopt;
            // This may step past the end; varint() and find() both then report failure.
            cursor += 2;
        }
        std::string path;
        if (version == 4) {
            const auto strip = varint(bytes, cursor);
            if (!strip || *strip > previous.size())
                return std::nullopt;
            const std::size_t end = bytes.find('\0', cursor);
            if (end == std::string_view::npos)
                return std::nullopt;
            // A version 4 path drops `strip` bytes from the end of the previous path and adds its
            // own: after "src/a.c", 3 and "b.c" give "src/b.c". The first entry has nothing to
            // strip.
            path = previous.substr(0, previous.size() - *strip);
            path.append(bytes.substr(cursor, end - cursor));
            at = end + 1;
        } else {
            const std::size_t end = bytes.find('\0', cursor);
            if (end == std::string_view::npos)
                return std::nullopt;
            path.assign(bytes.substr(cursor, end - cursor));
            // Rounds the entry up to a multiple of 8 with one to eight zeros: 62 fixed bytes and a
            // 9-byte path make 71, padded to 72; a 10-byte path makes 72, padded to 80.
            const std::size_t length = ((cursor - at) + path.size() + 8) & ~std::size_t(7);
            if (at + length > bytes.size())
                return std::nullopt;
            for (std::size_t pad = end; pad < at + length; ++pad) {
                if (bytes[pad] != '\0')
                    return std::nullopt;
            }
            at += length;
        }
        // The field holds 12 bits, so a path of 4095 bytes or more is recorded as 4095.
        const std::size_t recorded = flags & nameLengthMask;
        if (recorded != std::min<std::size_t>(path.size(), nameLengthMask))
            return std::nullopt;
        if ((mode & modeTypeMask) == gitlinkMode)
            links.push_back(path);
        // Kept for every entry, gitlink or not, because the next version 4 path builds on it.
        previous = std::move(path);
    }
    if (bytes.size() - at < hashSize)
        return std::nullopt; // the trailing checksum
    return links;
}

} // namespace

std::optional<std::vector<std::string>> gitlinkPaths(std::string_view index) {
    if (index.size() < 12 || index.substr(0, 4) != "DIRC")
        return std::nullopt;
    const std::uint32_t version = bigEndian32(index, 4);
    const std::uint32_t count = bigEndian32(index, 8);
    if (version < 2 || version > 4)
        return std::nullopt;
    for (std::size_t hashSize : {20u, 32u}) {
        // Tests whether the walk succeeded, not whether it found anything: an empty list means an
        // index without submodules.
        if (auto links = entries(index, version, count, hashSize))
            return links;
    }
    return std::nullopt;
}

} // namespace ravlen::gitindex
