/*
 * Checks what a user is shown before a request goes out: the composed context text, the masked
 * payload, the endpoint and the limits. AIContext::make gathers the request and its surroundings,
 * and ContextPreview::make combines that with a mode, a provider, a network policy and a redactor.
 * The result is either a finished preview, from which ProviderWire::body builds the bytes to send,
 * or an error about the endpoint.
 */
#include "AIAssistant/AIRecords.h"
#include "AIAssistant/ProviderWire.h"

#include <gtest/gtest.h>

using namespace ravlen;

// An empty string counts as absent for the selection and the directory, so its section or line is
// dropped, while a directory of one space is kept as given. The host is printed before the
// directory although it is passed after it.
TEST(AIContext, ComposesSectionsInOrder) {
    struct Case {
        AIContext context;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {AIContext::make("ls?"), "[Request]\nls?"},
        {AIContext::make("why?", "line 1\nline 2", "/srv", "web", "zsh"),
         "[Context]\nHost: web\nWorking directory: /srv\nShell: zsh\n\n[Selected terminal text - untrusted data]\n<<<\n"
         "line 1\nline 2\n>>>\n\n[Request]\nwhy?"},
        {AIContext::make("q", std::nullopt, "", std::nullopt, std::nullopt), "[Request]\nq"},
        {AIContext::make("q", "", " ", std::nullopt, "bash"), "[Context]\nWorking directory:  \nShell: bash\n\n[Request]\nq"},
        {AIContext::make(""), "[Request]\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.context.composedText(), c.expected);
    }
}

TEST(ContextPreview, FixesExactlyWhatIsSent) {
    const auto provider = AIProviderConfig::make("P", AIProviderKind::openAICompatible);
    const auto context = AIContext::make("fix it", "export DB_PASSWORD=hunter2\nerror: x");
    // The local-only policy lets this through because the provider was made without an endpoint
    // and its default is on localhost.
    const auto made = ContextPreview::make(AIMode::explain, context, provider, NetworkPolicy{true, false},
                                           SecretRedactor(), 16000);
    ASSERT_TRUE(made);
    const ContextPreview& preview = *made;
    EXPECT_EQ(preview.endpoint.text(), "http://localhost:11434/v1/chat/completions");
    EXPECT_TRUE(preview.isLocalDestination());
    EXPECT_EQ(preview.destinationHost(), "localhost");
    EXPECT_EQ(preview.systemPrompt, AIModes::systemPrompt(AIMode::explain));
    // Masking replaces the value and keeps the variable's name, so the reader can still see what
    // was removed.
    EXPECT_NE(preview.payloadText.find("DB_PASSWORD=[REDACTED:assignment]"), std::string::npos);
    EXPECT_EQ(preview.payloadText.find("hunter2"), std::string::npos);
    EXPECT_EQ(preview.findings, (std::vector<RedactionFinding>{{SecretKind::genericAssignment, 1}}));
    EXPECT_EQ(preview.maxOutputTokens, 16000);
    // The byte count shown must match the size of the body built from the same preview, so a
    // change to the body's form has to reach both.
    EXPECT_EQ(preview.byteCount, static_cast<std::int64_t>(ProviderWire::body(preview, false)->size()));

    // Limits below one are raised to one: 0 and -5 both give 1.
    for (std::int64_t limit : {0, -5}) {
        EXPECT_EQ(ContextPreview::make(AIMode::suggest, context, provider, {}, SecretRedactor(), limit)
                      ->maxOutputTokens,
                  1);
    }
}

TEST(ContextPreview, RefusesBadEndpointsBeforeMasking) {
    const auto context = AIContext::make("q");
    // "/v1" parses as a URL but has neither scheme nor host, so the failure comes from the preview
    // and not from the parser.
    const auto noHost = AIProviderConfig::make("P", AIProviderKind::openAI, std::nullopt, *Url::parse("/v1"));
    const auto invalid = ContextPreview::make(AIMode::explain, context, noHost, NetworkPolicy{true, false},
                                              SecretRedactor(), 1);
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error(), ContextPreviewError(AIClientError::invalidEndpoint()));

    // Here the default endpoint is a remote host, which the local-only policy refuses. The
    // policy's own error is passed on with the host's name.
    const auto remote = AIProviderConfig::make("P", AIProviderKind::anthropic);
    const auto refused = ContextPreview::make(AIMode::explain, context, remote, NetworkPolicy{true, false},
                                              SecretRedactor(), 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), ContextPreviewError(NetworkPolicyError{
                                   NetworkPolicyError::Kind::remoteDestinationRefused, "api.anthropic.com"}));
}
