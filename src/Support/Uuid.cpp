#include "Support/Uuid.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

namespace ravlen {

namespace {

// Random bytes asked of the kernel a batch at a time, per thread: a fleet of thousands of panes takes
// an identifier for each pane, tab and split, and a system call for each cost more than the rest of
// building them.
class RandomBytes {
public:
    void take(std::uint8_t* bytes, std::size_t count) {
        while (count > 0) {
            if (next_ == batch_.size())
                refill();
            const std::size_t taken = std::min(count, batch_.size() - next_);
            std::memcpy(bytes, batch_.data() + next_, taken);
            // Handed out once: nothing kept reveals an identifier given before.
            std::memset(batch_.data() + next_, 0, taken);
            next_ += taken;
            bytes += taken;
            count -= taken;
        }
    }

private:
    void refill() {
        std::size_t filled = 0;
        while (filled < batch_.size()) {
            const ssize_t got = getrandom(batch_.data() + filled, batch_.size() - filled, 0);
            if (got <= 0) {
                // getrandom only fails before the pool is seeded or on EINTR; fall back to the library
                // generator.
                std::random_device device;
                for (; filled < batch_.size(); ++filled)
                    batch_[filled] = static_cast<std::uint8_t>(device());
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        next_ = 0;
    }

    std::array<std::uint8_t, 1024> batch_{};
    std::size_t next_ = 1024;
};

} // namespace

Uuid Uuid::random() {
    thread_local RandomBytes source;
    Uuid uuid;
    source.take(uuid.bytes_.data(), uuid.bytes_.size());
    uuid.bytes_[6] = (uuid.bytes_[6] & 0x0F) | 0x40; // version 4
    uuid.bytes_[8] = (uuid.bytes_[8] & 0x3F) | 0x80; // RFC 4122 variant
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
