// The assistant panel's wordings, without widgets.

#include "Panels/Assistant/AssistantTexts.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

TEST(AssistantTexts, TheProviderLineNamesLabelModelAndTheHostAsWritten) {
    struct Case {
        std::string name;
        std::optional<AIProviderConfig> provider;
        std::optional<std::string> expected;
    };
    // The result of Url::parse is dereferenced at once, so each url in the table has to be one
    // that it accepts.
    const auto make = [](std::string label, std::string url, std::string model) {
        return AIProviderConfig::make("p", AIProviderKind::openAICompatible, std::move(label),
                                      *Url::parse(url), std::move(model));
    };
    const std::vector<Case> cases{
        {"local without a model", make("Local", "http://localhost:11434/v1", ""),
         "Local \u00B7 no model set \u00B7 localhost"},
        {"IPv6 literal", make("Lab", "http://[::1]:8080/v1", "m-1"), "Lab \u00B7 m-1 \u00B7 [::1]"},
        {"no host", make("Odd", "file:/v1", "m"), "Odd \u00B7 m \u00B7 "},
        {"no provider", std::nullopt, std::nullopt},
    };
    test::forEachCase(cases,
                      [](const Case& c) { EXPECT_EQ(AssistantTexts::providerLine(c.provider), c.expected); });
}

TEST(AssistantTexts, PreviewWaitsForAQuestionOrAttachedText) {
    struct Case {
        std::string input;
        ContextSource source;
        bool expected;
    };
    // An attached source is enough by itself, so the blank input "   " gives true with the screen
    // and would give false with none. Without a source the input needs at least one character that
    // is not a tab or a space separator.
    const std::vector<Case> cases{
        {"", ContextSource::none, false},
        {" \t \u00A0\u3000", ContextSource::none, false}, // space separators and tabs only
        {"\n", ContextSource::none, true},                // a line break is text
        {"  why?  ", ContextSource::none, true},
        {"", ContextSource::selection, true},
        {"", ContextSource::screen, true},
        {"   ", ContextSource::screen, true},
    };
    test::forEachCase(
        cases, [](const Case& c) { EXPECT_EQ(AssistantTexts::canPreview(c.input, c.source), c.expected); });
}

TEST(AssistantTexts, PreviewRowsAndUsage) {
    EXPECT_EQ(AssistantTexts::size(1234), "1234 bytes");
    // An empty model name is a dash in the preview rows, unlike the provider line, which says "no
    // model set".
    EXPECT_EQ(AssistantTexts::modelName(""), "\u2014");
    EXPECT_EQ(AssistantTexts::maskingSummary({}), "no secret detected");
    EXPECT_EQ(AssistantTexts::maskingSummary({{SecretKind::githubToken, 2}, {SecretKind::jsonWebToken, 1}}),
              "2\u00D7 github-token, 1\u00D7 jwt");
    EXPECT_EQ(AssistantTexts::usageLine({1200, 85}), "1200 tokens in \u00B7 85 out");
    // Both counts are needed. With either one missing there is no line, rather than half of one.
    EXPECT_EQ(AssistantTexts::usageLine({1200, std::nullopt}), std::nullopt);
    EXPECT_EQ(AssistantTexts::usageLine({std::nullopt, 85}), std::nullopt);
}

TEST(AssistantTexts, TheCutNoteSaysWhyAnAnswerIsNotWhole) {
    struct Case {
        AIResponse response;
        std::optional<std::string> note;
    };
    AIResponse cut{"start of it"};
    cut.isCut = true;
    // Both reasons apply to this answer: the provider stopped at its limit ("length") and reading
    // stopped too. The note about reading wins, as the last case expects, so isCut has to be
    // looked at before the finish reason.
    AIResponse cutAndLimited{"start of it", {}, "length"};
    cutAndLimited.isCut = true;
    const std::string readingStopped =
        "The answer was longer than 1 MiB; Ravlen stopped reading it there and shows its start.";
    const std::vector<Case> cases{
        {AIResponse{"whole", {}, "stop"}, std::nullopt},
        {AIResponse{"limited", {}, "max_tokens"}, "The answer was cut off by the output limit."},
        {cut, readingStopped},
        {cutAndLimited, readingStopped},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssistantTexts::cutNote(c.response), c.note) << c.response.text;
}

TEST(AssistantTexts, TheDestinationSaysWhenItIsThisComputer) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"http://localhost:1/v1", "localhost (this computer)"},
        {"http://127.0.0.1:1/v1", "127.0.0.1 (this computer)"},
        {"http://[::1]:1/v1", "::1 (this computer)"},
        {"https://api.example.com/v1", "api.example.com"},
    };
    test::forEachCase(cases, [](const Case& c) {
        // Only the endpoint is filled in, so the wording may depend on nothing else in the
        // preview.
        ContextPreview preview;
        preview.endpoint = *Url::parse(c.input);
        EXPECT_EQ(AssistantTexts::destination(preview), c.expected);
    });
}

} // namespace
} // namespace ravlen
