// Hashes that agree with the records' equality: everything equality compares, except that a tab
// hashes by its identifier alone (equal tabs always share it).

#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <string_view>

namespace ravlen {
namespace {

// Lets the code below hash a field without naming its type. For an optional the next overload is
// the more specialised one, so it is chosen instead.
template <class T> std::size_t hashOf(const T& value) {
    return std::hash<T>{}(value);
}

// An empty optional gives 0. A present value is shifted by 1, so one whose own hash is 0 gives 0 *
// 31 + 1 = 1 and stays distinct from an empty one.
template <class T> std::size_t hashOf(const std::optional<T>& value) {
    return value ? hashOf(*value) * 31 + 1 : 0;
}

} // namespace
} // namespace ravlen

using ravlen::hashCombine;
using ravlen::hashOf;

std::size_t std::hash<ravlen::SessionKind>::operator()(const ravlen::SessionKind& kind) const noexcept {
    // Starting from the alternative's index gives a command line and a host alias with the same
    // text different seeds.
    std::size_t seed = kind.value.index();
    std::visit(
        [&](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, ravlen::SessionKind::LocalShell>) {
                hashCombine(seed, hashOf(payload.path));
            } else if constexpr (std::is_same_v<Payload, ravlen::SessionKind::Ssh>) {
                hashCombine(seed, hashOf(payload.hostAlias));
                hashCombine(seed, hashOf(payload.hostID));
            } else {
                hashCombine(seed, hashOf(payload.line));
            }
        },
        kind.value);
    return seed;
}

std::size_t std::hash<ravlen::PaneDescriptor>::operator()(const ravlen::PaneDescriptor& pane) const noexcept {
    std::size_t seed = hashOf(pane.id);
    hashCombine(seed, hashOf(pane.kind));
    hashCombine(seed, hashOf(pane.customTitle));
    hashCombine(seed, hashOf(pane.workingDirectory));
    hashCombine(seed, hashOf(pane.role));
    hashCombine(seed, hashOf(pane.receivesBroadcast));
    return seed;
}

std::size_t
std::hash<ravlen::ScreenReference>::operator()(const ravlen::ScreenReference& screen) const noexcept {
    std::size_t seed = hashOf(screen.displayID);
    hashCombine(seed, hashOf(screen.name));
    hashCombine(seed, ravlen::hashRect(screen.frame));
    hashCombine(seed, hashOf(screen.isMain));
    return seed;
}

std::size_t std::hash<ravlen::WindowModel>::operator()(const ravlen::WindowModel& window) const noexcept {
    std::size_t seed = hashOf(window.id);
    // A tab adds just its identifier, so two windows that differ only in a tab's title or panes
    // hash alike, and equality has to tell them apart.
    for (const ravlen::TabModel& tab : window.tabs) {
        hashCombine(seed, hashOf(tab));
    }
    hashCombine(seed, hashOf(window.selectedTab));
    // Same convention as an empty optional: no frame mixes in 0.
    hashCombine(seed, window.frame ? ravlen::hashRect(*window.frame) : 0);
    hashCombine(seed, hashOf(window.screen));
    hashCombine(seed, hashOf(window.isFullScreen));
    hashCombine(seed, hashOf(window.screenSlot));
    return seed;
}

std::size_t
std::hash<ravlen::WorkspaceSnapshot>::operator()(const ravlen::WorkspaceSnapshot& snapshot) const noexcept {
    std::size_t seed = hashOf(snapshot.id);
    hashCombine(seed, hashOf(snapshot.name));
    for (const ravlen::WindowModel& window : snapshot.windows) {
        hashCombine(seed, hashOf(window));
    }
    // The time goes in as its tick count, a plain number that std::hash accepts.
    hashCombine(seed, hashOf(snapshot.savedAt.time_since_epoch().count()));
    return seed;
}
