#pragma once
// What the menus ask of the application beyond the model's actions: the About box, quitting, minimising
// every window, opening windows on displays.

#include <cstdint>
#include <functional>

namespace ravlen {

struct MenuCommands {
    std::function<void()> showAbout;
    std::function<void()> quit;
    std::function<void()> minimiseAll;
    std::function<void()> raiseAll;
    std::function<void(std::uint32_t display)> newWindowOnScreen;
    std::function<void(std::uint32_t display)> moveWindowToScreen;
};

} // namespace ravlen
