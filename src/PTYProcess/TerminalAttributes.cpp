/*
 * Fills in the termios and winsize values for a new pseudo-terminal from constants and arguments
 * alone. Neither function opens a descriptor or keeps state, so they can be called in any order.
 */
#include "PTYProcess/TerminalAttributes.h"

#include <algorithm>
#include <iterator>
#include <unistd.h>

namespace ravlen::TerminalAttributes {

termios defaultTermios() {
    termios attributes{};
    attributes.c_iflag = BRKINT | ICRNL | IXON | IXANY | IMAXBEL | IUTF8;
    attributes.c_oflag = OPOST | ONLCR;
    attributes.c_cflag = CS8 | CREAD | HUPCL;
    attributes.c_lflag = ECHOKE | ECHOE | ECHO | ECHOCTL | ISIG | ICANON | IEXTEN;
    // Linux disables a slot with 0, not 0xFF: 0xFF would make that byte a live control key.
    std::fill(std::begin(attributes.c_cc), std::end(attributes.c_cc), static_cast<cc_t>(_POSIX_VDISABLE));
    // The fill has to come before these entries, which overwrite it.
    attributes.c_cc[VEOF] = 0x04;
    attributes.c_cc[VERASE] = 0x7F;
    attributes.c_cc[VWERASE] = 0x17;
    attributes.c_cc[VKILL] = 0x15;
    attributes.c_cc[VREPRINT] = 0x12;
    attributes.c_cc[VINTR] = 0x03;
    attributes.c_cc[VQUIT] = 0x1C;
    attributes.c_cc[VSUSP] = 0x1A;
#ifdef VDSUSP
    attributes.c_cc[VDSUSP] = 0x19;
#endif
    attributes.c_cc[VSTART] = 0x11;
    attributes.c_cc[VSTOP] = 0x13;
    attributes.c_cc[VLNEXT] = 0x16;
    attributes.c_cc[VDISCARD] = 0x0F;
    // VMIN and VTIME matter once a program clears ICANON: a read then blocks until one byte
    // arrives, with no timeout.
    attributes.c_cc[VMIN] = 1;
    attributes.c_cc[VTIME] = 0;
#ifdef VSTATUS
    attributes.c_cc[VSTATUS] = 0x14;
#endif
    // Linux keeps the speed bits inside c_cflag, so this must follow the assignment to that field.
    cfsetspeed(&attributes, B38400);
    return attributes;
}

winsize windowSize(std::uint16_t columns, std::uint16_t rows, std::uint16_t pixelWidth,
                   std::uint16_t pixelHeight) {
    winsize size{};
    // A request for 0 by 0 gives 1 by 1, while the pixel sizes pass through unchanged.
    size.ws_row = std::max<std::uint16_t>(rows, 1);
    size.ws_col = std::max<std::uint16_t>(columns, 1);
    size.ws_xpixel = pixelWidth;
    size.ws_ypixel = pixelHeight;
    return size;
}

} // namespace ravlen::TerminalAttributes
