/*
 * Acts on one finished OSC string from the parser: the leading number selects a case, and the text
 * after the first semicolon is that command's argument. Title, working directory and clipboard
 * requests leave as queued reports, a hyperlink changes the pen, and color queries are answered
 * through reportColor from the palette. A string that does not fit its command's form is dropped
 * without a reply.
 */
#include "TerminalEngine/Base64.h"
#include "TerminalEngine/Emulator.h"

#include <charconv>

namespace ravlen::vt {

namespace {
// Counts decoded bytes. The parser lets up to 1,500,000 characters of a "52;" string through,
// which can decode to more than this, so the limit is still needed here.
constexpr std::size_t maxClipboardBytes = 1 << 20;
constexpr std::size_t maxTitleBytes = 4096;

// Splits "Ps;rest" into the number and the rest; absent when Ps is not a number.
std::optional<std::pair<int, std::string_view>> splitCommand(std::string_view payload) {
    const std::size_t semicolon = payload.find(';');
    // Without a semicolon this is the whole payload, so "2" alone yields 2 with an empty rest,
    // which sets an empty title.
    const std::string_view number = payload.substr(0, semicolon);
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The end check rejects trailing characters: "4x;1" parses a 4 but stops at the x.
    if (error != std::errc{} || end != number.data() + number.size() || number.empty())
        return std::nullopt;
    return std::pair{value, semicolon == std::string_view::npos ? std::string_view{}
                                                                : payload.substr(semicolon + 1)};
}
} // namespace

void Emulator::dispatchOsc(std::string_view payload, bool bellTerminated) {
    const auto command = splitCommand(payload);
    if (!command)
        return;
    const auto [number, rest] = *command;
    switch (number) {
    case 0:
    case 2:
        // An overlong title is dropped whole, not cut: the previous title stays and no report goes
        // out.
        if (rest.size() <= maxTitleBytes) {
            title_ = std::string(rest);
            queueReport(report::Title{title_});
        }
        return;
    case 1:
        return; // icon name: nothing shows it
    case 7:
        queueReport(report::WorkingDirectory{rest.empty() ? std::nullopt : std::optional<std::string>(rest)});
        return;
    case 8: {
        // OSC 8 ; params ; uri — an empty uri ends the hyperlink.
        const std::size_t semicolon = rest.find(';');
        if (semicolon == std::string_view::npos)
            return;
        const std::string_view params = rest.substr(0, semicolon);
        // Split at the first semicolon after the params only, so a uri containing semicolons stays
        // whole.
        const std::string_view uri = rest.substr(semicolon + 1);
        pen_.hyperlinkId = uri.empty() ? 0 : internHyperlink(uri, params);
        updatePenExtra();
        return;
    }
    case 52: {
        // OSC 52 ; selections ; base64 | ?
        const std::size_t semicolon = rest.find(';');
        if (semicolon == std::string_view::npos)
            return;
        // The selections before the semicolon are not looked at; every request is treated alike.
        const std::string_view data = rest.substr(semicolon + 1);
        if (data == "?") {
            queueReport(report::ClipboardRead{});
            return;
        }
        auto decoded = base64::decode(data);
        if (!decoded || decoded->size() > maxClipboardBytes)
            return;
        queueReport(report::ClipboardWrite{std::move(*decoded)});
        return;
    }
    case 4: {
        // OSC 4 ; index ; ? [; index ; ?]... — only queries are answered; palette changes are ignored.
        std::string_view list = rest;
        while (!list.empty()) {
            const std::size_t first = list.find(';');
            if (first == std::string_view::npos)
                return;
            const std::string_view indexText = list.substr(0, first);
            std::string_view remainder = list.substr(first + 1);
            const std::size_t second = remainder.find(';');
            const std::string_view spec = remainder.substr(0, second);
            int index = -1;
            const auto [end, error] =
                std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
            // A bad pair is skipped without ending the list: "1;?;300;?;2;?" answers 1 and 2. The
            // range check also keeps the narrowing to uint8_t below lossless.
            if (error == std::errc{} && end == indexText.data() + indexText.size() && index >= 0 &&
                index <= 255 && spec == "?") {
                reportColor("4;" + std::to_string(index), palette_.indexed(std::uint8_t(index)),
                            bellTerminated);
            }
            if (second == std::string_view::npos)
                return;
            list = remainder.substr(second + 1);
        }
        return;
    }
    case 10:
    case 11:
    case 12: {
        // OSC 10 ; ? [; ?]... asks for the foreground, then the next ones in turn.
        int which = number;
        std::string_view list = rest;
        // Each field moves on to the next color, whether or not it was a query: "10;?;?" answers
        // 10 and 11, while "11;x;?" answers only 12. Fields past 12 are ignored.
        while (which <= 12) {
            const std::size_t semicolon = list.find(';');
            const std::string_view spec = list.substr(0, semicolon);
            if (spec == "?") {
                const Rgb color = which == 10   ? palette_.foreground
                                  : which == 11 ? palette_.background
                                                : palette_.cursor;
                reportColor(std::to_string(which), color, bellTerminated);
            }
            if (semicolon == std::string_view::npos)
                break;
            list = list.substr(semicolon + 1);
            ++which;
        }
        return;
    }
    default:
        // OSC 50 (font query), 1337 and the rest are not answered.
        return;
    }
}

} // namespace ravlen::vt
