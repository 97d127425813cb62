#include "Support/Uuid.h"

#include <sys/random.h>

#include <cstring>
#include <random>

namespace ravlen {

Uuid Uuid::random() {
    Uuid uuid;
    auto* bytes = uuid.bytes_.data();
    std::size_t filled = 0;
    while (filled < 16) {
        const ssize_t got = getrandom(bytes + filled, 16 - filled, 0);
        if (got <= 0) {
            // getrandom only fails before the pool is seeded or on EINTR; fall back to the library generator.
            std::random_device device;
            for (; filled < 16; ++filled) {
                bytes[filled] = static_cast<std::uint8_t>(device());
            }
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes[6] = (bytes[6] & 0x0F) | 0x40; // version 4
    bytes[8] = (bytes[8] & 0x3F) | 0x80; // RFC 4122 variant
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Uuid uuid;
    std::size_t byteIndex = 0;
    for (std::size_t index = 0; index < 36;) {
        if (index == 8 || index == 13 || index == 18 || index == 23) {
            if (text[index] != '-') {
                return std::nullopt;
            }
            ++index;
            continue;
        }
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        const int high = nibble(text[index]);
        const int low = nibble(text[index + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        uuid.bytes_[byteIndex++] = static_cast<std::uint8_t>(high << 4 | low);
        index += 2;
    }
    return uuid;
}

Uuid Uuid::fromBytes(const std::array<std::uint8_t, 16>& bytes) {
    Uuid uuid;
    uuid.bytes_ = bytes;
    return uuid;
}

std::string Uuid::text() const {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t index = 0; index < 16; ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            out.push_back('-');
        }
        out.push_back(hex[bytes_[index] >> 4]);
        out.push_back(hex[bytes_[index] & 0x0F]);
    }
    return out;
}

} // namespace ravlen

std::size_t std::hash<ravlen::Uuid>::operator()(const ravlen::Uuid& uuid) const noexcept {
    std::uint64_t high = 0, low = 0;
    std::memcpy(&high, uuid.bytes().data(), 8);
    std::memcpy(&low, uuid.bytes().data() + 8, 8);
    return static_cast<std::size_t>(high ^ (low * 0x9E3779B97F4A7C15ULL));
}
