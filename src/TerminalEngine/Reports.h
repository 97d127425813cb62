#pragma once
// What the engine tells the outside world, and the interface the session implements to hear it.
//
// Reports that arise from program output are queued while parsing (on the I/O thread, under the
// engine lock) and delivered later, in order, on the GUI thread by Terminal::deliverReports().
// Input the view produces (keys, pastes, mouse and focus reports) is handed to `send` by the view
// itself, synchronously.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ravlen::vt {

// Where bytes written to the program come from. Only typed and pasted input is user input; the
// others are written by the application or by the engine on its own.
enum class SendKind : std::uint8_t {
    typed,       // keystrokes and text typed through the view
    pasted,      // a paste (already wrapped for bracketed paste)
    text,        // text the application sends on its own
    reply,       // the engine's answer to a program's query
    mouseReport, // mouse reports the program asked for
    focusReport, // focus in/out reports the program asked for
};

constexpr bool isUserInput(SendKind kind) {
    return kind == SendKind::typed || kind == SendKind::pasted;
}

namespace report {
struct Title {
    std::string text; // raw OSC 0/2 text (the session filters it)
    bool operator==(const Title&) const = default;
};
struct WorkingDirectory {
    std::optional<std::string> text; // raw OSC 7 text; absent when the program sent none
    bool operator==(const WorkingDirectory&) const = default;
};
struct Send {
    std::string bytes;
    SendKind kind = SendKind::reply;
    bool operator==(const Send&) const = default;
};
struct Bell {
    bool operator==(const Bell&) const = default;
};
struct ClipboardWrite {
    std::string bytes; // decoded OSC 52 payload (not necessarily UTF-8)
    bool operator==(const ClipboardWrite&) const = default;
};
// The program asked for the clipboard (OSC 52 "?"). deliverReports() asks the receiver and, when it
// answers with text, sends the reply on its own.
struct ClipboardRead {
    bool operator==(const ClipboardRead&) const = default;
};
} // namespace report

using Report = std::variant<report::Title, report::WorkingDirectory, report::Send, report::Bell,
                            report::ClipboardWrite, report::ClipboardRead>;

// The receiver of the engine's reports (the terminal session). Every call is made on the GUI
// thread; defaults ignore the report.
class TerminalReports {
public:
    virtual ~TerminalReports() = default;

    // The view's grid changed size (the view calls this itself after Terminal::resize).
    virtual void sizeChanged(int /*columns*/, int /*rows*/) {}
    virtual void titleChanged(std::string_view /*title*/) {}
    virtual void workingDirectoryReported(std::optional<std::string_view> /*text*/) {}
    // Bytes for the program: the view's input (typed, pasted...) and the engine's own replies.
    virtual void send(std::string_view /*bytes*/, SendKind /*kind*/) {}
    // The view scrolled its display (0 = bottom, 1 = top of the scrollback).
    virtual void scrollPositionChanged(double /*position*/) {}
    virtual void openLink(std::string_view /*uri*/, std::string_view /*params*/) {}
    // One call per BEL that was not a string terminator.
    virtual void bell() {}
    virtual void clipboardWrite(std::string_view /*bytes*/) {}
    // The program asked to read the clipboard: the text to hand over, or nothing (no reply is sent).
    virtual std::optional<std::string> clipboardRead() { return std::nullopt; }
};

} // namespace ravlen::vt
