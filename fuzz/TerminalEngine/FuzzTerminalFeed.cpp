// libFuzzer target over Terminal::feed: arbitrary program output, split at arbitrary points, with
// resizes, selections, searches and text extraction in between. A crash or a stall is a bug.

#include "TerminalEngine/Terminal.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace ravlen::vt;

// The first bytes choose the size and how the rest is cut; every fourth piece is followed by one
// reader operation chosen by its first byte.
void exercise(TerminalAccess& access, std::uint8_t choice) {
    switch (choice % 10) {
    case 0:
        access.resize(2 + choice % 37, 1 + choice % 13);
        break;
    case 1:
        (void)access.bufferText();
        break;
    case 2:
        access.startSelection(choice % access.rows(), choice % access.columns(), SelectionMode(choice % 3));
        access.extendSelection(access.rows() - 1, access.columns() - 1);
        (void)access.selectedText();
        break;
    case 3:
        (void)access.find("a", {}, choice & 1);
        break;
    case 4:
        (void)access.find("[a-z]+\\d*", {true, true}, true), (void)access.searchSummary(50);
        break;
    case 5:
        (void)access.linkAt(choice % access.rows(), choice % access.columns());
        break;
    case 6:
        access.scrollDisplay(int(choice % 7) - 3);
        break;
    case 7:
        (void)access.encodeMouse(
            {MouseAction(choice % 3), MouseButton(choice % 8), choice % 300, choice % 50});
        (void)access.encodePaste("x\n\x1b[201~y");
        break;
    case 8:
        access.setScrollbackLines(choice % 20);
        break;
    default: {
        std::vector<Cell> cells;
        for (int row = 0; row < access.rows(); ++row)
            access.copyRow(row, cells);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    TerminalOptions options;
    options.columns = 2 + data[0] % 79;
    options.rows = 1 + data[1] % 30;
    options.scrollbackLines = data[2] % 64;
    const std::uint8_t stride = std::uint8_t(1 + data[2] / 4);
    data += 3;
    size -= 3;
    Terminal terminal(options);
    std::size_t offset = 0;
    int piece = 0;
    while (offset < size) {
        const std::size_t length = std::min<std::size_t>(stride, size - offset);
        terminal.feed(std::string_view(reinterpret_cast<const char*>(data + offset), length));
        if (++piece % 4 == 0) {
            auto access = terminal.lock();
            exercise(access, data[offset]);
        }
        offset += length;
    }
    (void)terminal.takeReports();
    (void)terminal.bufferText();
    return 0;
}
