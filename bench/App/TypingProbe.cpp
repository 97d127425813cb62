// Times typing as the person at the keyboard sees it: from a key sent through the X server's test
// extension to the first damage the window reports after it (the echoed character reaching the screen).
//
//   ravlen-typing-probe WINDOW KEYS
//
// WINDOW is the X window id (decimal or 0x hex) that has the keyboard focus. Before each key the window
// must have been quiet for 150 ms; keys are spaced 90 to 250 ms apart (a fixed pseudo-random sequence), so
// they land at every phase of whatever the application does on a timer. Prints one line:
// "median_us p90_us max_us keys_answered". Exits 1 when the extensions are missing or a key never showed.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter>;

struct Display {
    xcb_connection_t* connection = nullptr;
    std::uint8_t damageEvent = 0;
    ~Display() {
        if (connection != nullptr)
            xcb_disconnect(connection);
    }

    // True when a damage report arrived before `deadline`; other events are dropped.
    bool waitForDamage(Clock::time_point deadline) {
        const int fd = xcb_get_file_descriptor(connection);
        while (true) {
            while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
                if ((event->response_type & 0x7f) == damageEvent + XCB_DAMAGE_NOTIFY)
                    return true;
            }
            if (xcb_connection_has_error(connection) != 0)
                return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd ready{fd, POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(left));
        }
    }
};

xcb_keycode_t keycodeOf(xcb_connection_t* connection, xcb_keysym_t wanted) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> mapping{xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr)};
    if (!mapping)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    for (int code = 0; code < count; ++code) {
        if (symbols[code * mapping->keysyms_per_keycode] == wanted)
            return static_cast<xcb_keycode_t>(setup->min_keycode + code);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW KEYS\n", argv[0]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int keys = std::atoi(argv[2]);

    Display display;
    display.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display.connection) != 0) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_connection_t* connection = display.connection;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(connection, &xcb_test_id);
    if (damage == nullptr || !damage->present || test == nullptr || !test->present) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    display.damageEvent = damage->first_event;
    free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    const xcb_damage_damage_t damageId = xcb_generate_id(connection);
    // One report per repaint: the damage is emptied again after each report.
    xcb_damage_create(connection, damageId, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    const xcb_keycode_t key = keycodeOf(connection, 'a');
    if (key == 0) {
        std::fprintf(stderr, "no key for 'a'\n");
        return 1;
    }

    std::vector<long> micros;
    unsigned seed = 12345;
    int restarts = 0;
    for (int round = 0; round < keys; ++round) {
        // Quiet first: whatever the window was still drawing must not pass for the key's echo.
        do {
            xcb_damage_subtract(connection, damageId, XCB_NONE, XCB_NONE);
            xcb_flush(connection);
        } while (display.waitForDamage(Clock::now() + std::chrono::milliseconds(150)));
        seed = seed * 1103515245u + 12345u;
        const auto pause = std::chrono::milliseconds(90 + static_cast<int>((seed >> 16) % 160));
        const auto pausedUntil = Clock::now() + pause;
        if (display.waitForDamage(pausedUntil) && ++restarts < 10 * keys) {
            --round; // drawn during the pause: start the round again
            continue;
        }
        const auto sent = Clock::now();
        xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
        if (!display.waitForDamage(sent + std::chrono::seconds(2))) {
            std::fprintf(stderr, "key %d never showed\n", round + 1);
            break;
        }
        micros.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count());
    }
    if (micros.empty())
        return 1;
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double share) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(share * micros.size()))];
    };
    std::printf("%ld %ld %ld %zu\n", at(0.5), at(0.9), micros.back(), micros.size());
    return micros.size() == static_cast<std::size_t>(keys) ? 0 : 1;
}
