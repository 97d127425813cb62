/*
 * Hashes a launch request from its kind and the same fields that equality compares, so equal
 * requests hash alike, as unordered containers require.
 */
#include "PTYProcess/LaunchRequest.h"

namespace ravlen {
namespace {

void combine(std::size_t& seed, std::size_t value) {
    // Mixing in the shifted seed makes the result depend on order, so the same arguments in
    // another order generally hash differently.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void combine(std::size_t& seed, const std::optional<std::string>& text) {
    // Presence goes in first, so an absent text and an empty one are fed in differently.
    combine(seed, text.has_value());
    if (text) {
        combine(seed, std::hash<std::string>{}(*text));
    }
}

} // namespace

std::size_t hashValue(const LaunchRequest& request) {
    std::size_t seed = request.kind.index();
    std::visit(
        [&seed](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, LaunchRequest::Shell>) {
                combine(seed, payload.path);
                combine(seed, payload.login);
            } else if constexpr (std::is_same_v<Payload, LaunchRequest::CommandLine>) {
                combine(seed, std::hash<std::string>{}(payload.line));
                combine(seed, payload.shell);
            } else {
                combine(seed, std::hash<std::string>{}(payload.executable));
                for (const std::string& argument : payload.arguments) {
                    combine(seed, std::hash<std::string>{}(argument));
                }
            }
        },
        request.kind);
    return seed;
}

} // namespace ravlen
