// libFuzzer target over what a provider sends back, in both dialects: the whole answer of a
// request, each line of a streamed answer, and the error envelope. Nothing escapes as an exception,
// a text event carries text, every error message of a stream passes through the sanitiser, and a
// proposed command from the answer holds no control character other than tab.

#include "AIAssistant/AIRecords.h"
#include "AIAssistant/HTTPTransport.h"
#include "AIAssistant/ProviderWire.h"
#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

using namespace ravlen;

namespace {

const std::string sanitizedMark = "(sanitised)";

void checkProposals(const AIResponse& response) {
    for (const ProposedCommand& proposal : response.proposedCommands("/tmp", std::nullopt, false)) {
        for (const char c : proposal.text) {
            const auto byte = static_cast<unsigned char>(c);
            FUZZ_CHECK(byte == '\t' || (byte >= 0x20 && byte != 0x7F),
                       "a proposal holds no control character");
        }
    }
}

void checkStreamLine(std::string_view line, AIProviderKind kind) {
    auto event = ProviderWire::parseStreamLine(line, kind, [](std::string_view) { return sanitizedMark; });
    if (event) {
        FUZZ_CHECK(event->kind != StreamEvent::Kind::text || !event->text.empty(), "a text event has text");
        FUZZ_CHECK(event->kind == StreamEvent::Kind::text || event->text.empty(),
                   "only a text event has text");
    } else if (event.error().apiError) {
        FUZZ_CHECK(event.error().apiError->message == sanitizedMark, "a stream error message is sanitised");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    (void)ProviderWire::decodeErrorEnvelope(text);
    const std::vector<std::string_view> lines = fuzz::split(text, '\n');
    for (const AIProviderKind kind : allCases<AIProviderKind>()) {
        HTTPResponse response{200, {{"request-id", "req_1"}}, std::string(text)};
        if (auto decoded = ProviderWire::decodeResponse(response, kind)) {
            FUZZ_CHECK(decoded->requestID == "req_1", "the request id is kept");
            checkProposals(*decoded);
        }
        for (const std::string_view line : lines)
            checkStreamLine(line, kind);
    }
    return 0;
}
