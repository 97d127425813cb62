#pragma once
// The terminal settings and window size a new pseudo-terminal starts with.

#include <cstdint>
#include <sys/ioctl.h>
#include <termios.h>

namespace ravlen::TerminalAttributes {

// Cooked mode with UTF-8 input, echo, job-control and the usual control keys (^C ^Z ^\ ^D ^U ^W
// ^R ^V ^O ^Q ^S, delete as erase), 38400 baud. Unused slots are disabled.
termios defaultTermios();

// Rows and columns raised to at least 1: a zero-sized terminal confuses full-screen programs.
winsize windowSize(std::uint16_t columns, std::uint16_t rows, std::uint16_t pixelWidth = 0,
                   std::uint16_t pixelHeight = 0);

} // namespace ravlen::TerminalAttributes
