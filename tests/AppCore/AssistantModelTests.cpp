/*
 * Drives AssistantModel the way a settings page and a focused terminal would: a test fills an
 * Application with a provider, sessions and hosts, sets source and question, asks for a preview of
 * what would be sent, and then sends it. Inputs are read back through callbacks, so a test can
 * change the Application between two calls and see whether the model notices. makePreview() must
 * come before send(), and settled() must come before an answer is read, because a send finishes
 * later. Terminal text comes from real shell processes and answers come from a local HTTP server,
 * while policy tests swap in a transport that fails the test if used. The remaining tests check
 * the static helpers and the change signals directly.
 */
#include "AppCore/AssistantModel.h"
#include "common/CaseTable.h"
#include "common/SessionTestSupport.h"
#include "common/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <map>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using ravlen::testing::Reply;
using ravlen::testing::ShellSession;
using ravlen::testing::TestHttpServer;
using ravlen::testing::waitUntil;

bool contains(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

// Fails the test when anything is sent through it.
class RefusingTransport final : public HTTPTransport {
public:
    // The recorded failure does not end the test, so an error is returned as well: the send can
    // then finish and settled() does not have to run into its time limit.
    Result<HTTPResponse, HTTPError> send(const HTTPRequest& request, std::stop_token) override {
        ADD_FAILURE() << "nothing may be sent, yet this was: " << request;
        return fail(HTTPError{"refused by the test"});
    }
};

// The text is pasted into a JSON string as it is, so the caller escapes it. A C++ literal "a\\nb"
// puts a backslash and an n into the body, and the JSON decoder makes a line feed of them.
std::string chatAnswer(const std::string& jsonEscapedText) {
    return R"({"choices":[{"message":{"content":")" + jsonEscapedText +
           R"("},"finish_reason":"stop"}],"model":"m"})";
}

// The id is "P1" whatever the URL, so two providers made here differ by endpoint but not by id.
// The recheck cases rely on that. baseURL must parse, since the result is dereferenced without a
// check.
AIProviderConfig provider(const std::string& baseURL,
                          AIProviderKind kind = AIProviderKind::openAICompatible) {
    return AIProviderConfig::make("P1", kind, std::nullopt, *Url::parse(baseURL), "model-x");
}

// The application as the assistant sees it: a provider, the local-only setting, sessions and hosts by pane.
struct Application {
    std::optional<AIProviderConfig> activeProvider;
    bool localOnly = false;
    std::map<PaneID, TerminalSession*> sessions;
    std::map<PaneID, std::string> hosts;
    // No test here puts a key in this store, and the sends to the local server still succeed, so
    // an openAICompatible provider works without one.
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    ManualScheduler scheduler;

    // The callbacks capture this and read the fields at each call, so a later change to the fields
    // reaches an existing model. The Application must therefore stay in place and outlive its
    // model; the tests declare it first, so it is destroyed last.
    AssistantInputs inputs() {
        return {[this] { return activeProvider; }, [this] { return localOnly; },
                [this](const PaneID& pane) -> TerminalSession* {
                    // find() is used because operator[] would insert an entry for an unknown pane.
                    // A missing pane gives a null session here, and no host in the lookup below.
                    const auto found = sessions.find(pane);
                    return found == sessions.end() ? nullptr : found->second;
                },
                [this](const PaneID& pane) -> std::optional<std::string> {
                    const auto found = hosts.find(pane);
                    return found == hosts.end() ? std::nullopt : std::optional(found->second);
                },
                secrets};
    }
    std::unique_ptr<AssistantModel> model() { return std::make_unique<AssistantModel>(inputs(), scheduler); }
};

// Also true at once when no send is out, so it suits a send that was refused on the spot as well
// as one waiting for a server. Assert on the result: false means the send never finished in time.
bool settled(AssistantModel& model) {
    return waitUntil([&] { return !model.isSending(); });
}

// A session of a program that prints `script`'s output and then waits, so the buffer holds exactly that.
struct PrintingSession {
    // The marker is printed last, so once it shows, the script's output is in the buffer before
    // it. It lands on the same row if the script ends without a line feed. It is pasted into a
    // quoted printf format, so it may hold neither a single quote nor a percent sign. The exec
    // replaces the shell with sleep, which keeps the session running without printing more.
    explicit PrintingSession(const std::string& script, const std::string& marker,
                             std::optional<std::string> directory = std::nullopt)
        : shell(
              LaunchRequest::program("/bin/sh", {"-c", script + "; printf '" + marker + "'; exec sleep 30"}),
              std::move(directory)) {
        shell.session.start();
        // Kept as a flag because ASSERT macros return from the function and cannot be used in a
        // constructor. Each test asserts it before using the buffer.
        ready = shell.waitForText(marker);
    }
    ShellSession shell;
    bool ready = false;
};

TEST(AssistantModel, WithoutAProviderAsksForOneAndKeepsThePane) {
    Application app;
    auto model = app.model();
    QSignalSpy paneChanges(model.get(), &AssistantModel::paneChanged);
    // The provider is checked before the pane is recorded: pane() stays empty and paneChanged is
    // not emitted. Compare the selection test, where a later failure does record the pane.
    model->makePreview(PaneID::random());
    EXPECT_EQ(model->error(), "Add a provider in Settings \u203A Intelligence first.");
    EXPECT_EQ(model->preview(), std::nullopt);
    EXPECT_EQ(model->pane(), std::nullopt);
    EXPECT_EQ(paneChanges.count(), 0);
}

TEST(AssistantModel, TheActiveProviderIsTheOneTheSettingNamesElseTheFirst) {
    const AIProviderConfig first = AIProviderConfig::make("first", AIProviderKind::anthropic);
    const AIProviderConfig second = AIProviderConfig::make("second", AIProviderKind::openAI);
    struct Case {
        std::vector<AIProviderConfig> providers;
        std::optional<std::string> setting;
        std::optional<AIProviderConfig> expected;
    };
    // A setting that names no listed provider, such as "removed", falls back to the first just as
    // a missing setting does. With an empty list there is nothing to fall back to, so even "first"
    // gives no provider.
    const std::vector<Case> cases{
        {{first, second}, "second", second},
        {{first, second}, "removed", first},
        {{first, second}, std::nullopt, first},
        {{}, "first", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssistantModel::activeProvider(c.providers, c.setting), c.expected)
            << c.setting.value_or("(none)");
}

TEST(AssistantModel, AProviderWithoutAnEndpointCannotBePrepared) {
    Application app;
    // An empty Url passes the check for a provider and fails only when the request is being built,
    // hence the "Could not prepare" wording rather than the text describe() gives for a bad
    // endpoint.
    app.activeProvider =
        AIProviderConfig::make("P1", AIProviderKind::openAICompatible, std::nullopt, Url{}, "m");
    auto model = app.model();
    model->makePreview(std::nullopt);
    EXPECT_EQ(model->error(), "Could not prepare the request: invalidEndpoint");
    EXPECT_EQ(model->preview(), std::nullopt);
}

TEST(AssistantModel, ScreenAttachesTheLastSixtyLinesOfTheBuffer) {
    struct Case {
        int lines;     // printed as n1, n2 ... with the last one followed by "end" on its own row
        int firstSent; // the first line attached
    };
    // With 100 lines the last sixty start at 100 - 60 + 1 = 41. With 10 there are fewer than
    // sixty, so the text starts at the first.
    for (const Case& c : std::vector<Case>{{100, 41}, {10, 1}}) {
        SCOPED_TRACE(c.lines);
        Application app;
        const std::string last = "n" + std::to_string(c.lines);
        // For 100 lines seq prints n1 to n99, each with a line feed, and printf adds "n100 "
        // without one. The marker then completes that row as "n100 end", so the buffer has exactly
        // 100 rows of text.
        PrintingSession printing("seq -f 'n%g' 1 " + std::to_string(c.lines - 1) + "; printf '" + last + " '",
                                 "end");
        ASSERT_TRUE(printing.ready) << printing.shell.session.bufferText();
        const PaneID pane = PaneID::random();
        app.sessions[pane] = &printing.shell.session;
        // Only a preview is made here, so nothing has to listen at this address.
        app.activeProvider = provider("http://127.0.0.1:9/v1");
        auto model = app.model();
        model->setSource(ContextSource::screen);
        model->setQuestion("what happened?");
        model->makePreview(pane);
        ASSERT_TRUE(model->preview()) << model->error().value_or("");

        std::string attached;
        // Stops one short of the last line, whose row ends in the marker and is added separately.
        for (int line = c.firstSent; line < c.lines; ++line)
            attached += "n" + std::to_string(line) + "\n";
        attached += last + " end";
        const std::string& payload = model->preview()->payloadText;
        // The fences are part of the match: a row too many at the front, such as n40, or blank
        // screen rows at the end would come between the text and a fence and fail the test.
        EXPECT_TRUE(contains(payload, "<<<\n" + attached + "\n>>>")) << payload;
        EXPECT_EQ(model->pane(), pane);
    }
}

TEST(AssistantModel, LastLinesCountsEveryLineFeed) {
    std::string hundred;
    // No line feed follows the last number. With one, the text would have an empty 101st line, and
    // the last sixty would begin at 42 instead of 41.
    for (int line = 1; line <= 100; ++line)
        hundred += std::to_string(line) + (line < 100 ? "\n" : "");
    std::string fortyOneOn;
    for (int line = 41; line <= 100; ++line)
        fortyOneOn += std::to_string(line) + (line < 100 ? "\n" : "");
    struct Case {
        std::string text;
        std::size_t count;
        std::string expected;
    };
    // A count above the number of lines returns the text whole, and empty text stays empty.
    const std::vector<Case> cases{
        {hundred, 60, fortyOneOn},
        {"a\nb\n", 2, "b\n"}, // a trailing line feed ends with an empty line, and it counts
        {"a\n\nb", 2, "\nb"}, // two line feeds in a row leave an empty line between
        {"a\nb", 60, "a\nb"},
        {"", 60, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssistantModel::lastLines(c.text, c.count), c.expected) << c.text.substr(0, 20);
}

TEST(AssistantModel, SelectionAttachesTheSelectedTextOrSaysNothingIsSelected) {
    Application app;
    PrintingSession printing("printf 'alpha beta\\n'", "end");
    ASSERT_TRUE(printing.ready);
    const PaneID pane = PaneID::random();
    app.sessions[pane] = &printing.shell.session;
    app.activeProvider = provider("http://127.0.0.1:9/v1");
    auto model = app.model();
    model->setSource(ContextSource::selection);

    // The session exists but has no selection. The pane is recorded all the same, although no
    // preview results.
    model->makePreview(pane);
    EXPECT_EQ(model->error(), "Nothing is selected in the focused session.");
    EXPECT_EQ(model->preview(), std::nullopt);
    EXPECT_EQ(model->pane(), pane);

    model->makePreview(std::nullopt); // no focused pane: no session, so no selection either
    EXPECT_EQ(model->error(), "Nothing is selected in the focused session.");

    printing.shell.session.selectAll();
    // A successful preview also clears the error left by the attempts before it.
    model->makePreview(pane);
    ASSERT_TRUE(model->preview()) << model->error().value_or("");
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_TRUE(contains(model->preview()->payloadText, "alpha beta")) << model->preview()->payloadText;

    model->setSource(ContextSource::screen);
    model->makePreview(std::nullopt); // screen without a pane: a preview with no terminal text
    ASSERT_TRUE(model->preview());
    // The earlier preview held this text, so its absence shows that a new preview starts afresh
    // and does not fall back to the pane used last. Without a session, screen gives an empty
    // attachment where selection gives an error.
    EXPECT_FALSE(contains(model->preview()->payloadText, "alpha beta"));
}

TEST(AssistantModel, PolicyRefusalsNeverReachTheTransport) {
    struct Case {
        std::string name;
        std::string baseURL;
        bool localOnlyAtPreview;
        bool localOnlyAtSend;
        std::string error;
    };
    // The first two rows are refused while the preview is made. The third passes then and is
    // refused by send(), which has to check the policy again with the current setting.
    const std::vector<Case> cases{
        {"local only, provider elsewhere", "https://api.example.com/v1", true, true,
         "Local-only mode is on: \u201Capi.example.com\u201D is not this machine, so nothing was sent."},
        {"plain http elsewhere", "http://api.example.com/v1", false, false,
         "Refusing to send over unencrypted HTTP to \u201Capi.example.com\u201D."},
        {"local only turned on after the preview", "https://api.example.com/v1", false, true,
         "Local-only mode is on: \u201Capi.example.com\u201D is not this machine, so nothing was sent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application app;
        app.activeProvider = provider(c.baseURL);
        app.localOnly = c.localOnlyAtPreview;
        auto model = app.model();
        model->setTransport(std::make_shared<RefusingTransport>());
        model->makePreview(std::nullopt);
        app.localOnly = c.localOnlyAtSend;
        // Taken before send() so the check below can tell that a refused send leaves an existing
        // preview in place. Where no preview was made, send() has nothing to send and the error
        // from makePreview() stays.
        const bool previewMade = model->preview().has_value();
        model->send();
        ASSERT_TRUE(settled(*model));
        EXPECT_EQ(model->error(), c.error);
        EXPECT_EQ(model->preview().has_value(), previewMade);
        // This holds for the rows above, not as a general rule: among them only the third changes
        // the setting, and only it gets a preview. A row with https and local-only off both times
        // would make a preview, yet this expression would be false.
        EXPECT_EQ(previewMade, c.localOnlyAtPreview != c.localOnlyAtSend)
            << "a refused preview is never made";
    }

    Application loopback; // plain http to this machine is accepted
    loopback.activeProvider = provider("http://127.0.0.1:9/v1");
    auto model = loopback.model();
    model->makePreview(std::nullopt);
    EXPECT_TRUE(model->preview()) << model->error().value_or("");
}

TEST(AssistantModel, AnErrorOfTheProvidersOrSettingsGoesWithItsCauseAndOthersStay) {
    const AIProviderConfig remote = provider("https://api.example.com/v1");
    const AIProviderConfig otherRemote = provider("https://api.example.org/v1");
    const AIProviderConfig local = provider("http://127.0.0.1:9/v1");
    const AIProviderConfig unreachable =
        AIProviderConfig::make("P1", AIProviderKind::openAICompatible, std::nullopt, Url{}, "m");
    struct Case {
        std::string name;
        std::optional<AIProviderConfig> provider;
        bool localOnly;
        ContextSource source;
        std::function<void(Application&)> change;
        bool stays;
    };
    // An error goes once the condition behind it no longer holds, and a change unrelated to it
    // leaves it alone. Another remote provider also clears the local-only error, although it would
    // be refused too, because the message names the old host; no new error takes its place.
    // Assigning an equal provider counts as no change.
    const std::vector<Case> cases{
        {"no provider, then one added", std::nullopt, false, ContextSource::none,
         [&](Application& app) { app.activeProvider = remote; }, false},
        {"no provider, then local only switched on", std::nullopt, false, ContextSource::none,
         [](Application& app) { app.localOnly = true; }, true},
        {"local only refusing a remote provider, then switched off", remote, true, ContextSource::none,
         [](Application& app) { app.localOnly = false; }, false},
        {"local only, then another remote provider", remote, true, ContextSource::none,
         [&](Application& app) { app.activeProvider = otherRemote; }, false},
        {"local only, then the same provider again", remote, true, ContextSource::none,
         [&](Application& app) { app.activeProvider = remote; }, true},
        {"local only, then a provider on this machine", remote, true, ContextSource::none,
         [&](Application& app) { app.activeProvider = local; }, false},
        {"no endpoint, then a provider with one", unreachable, false, ContextSource::none,
         [&](Application& app) { app.activeProvider = local; }, false},
        {"nothing selected, then another provider", remote, false, ContextSource::selection,
         [&](Application& app) { app.activeProvider = local; }, true},
    };
    test::forEachCase(cases, [](const Case& c) {
        Application app;
        app.activeProvider = c.provider;
        app.localOnly = c.localOnly;
        auto model = app.model();
        model->setSource(c.source);
        model->makePreview(std::nullopt);
        ASSERT_TRUE(model->error());
        const std::string before = *model->error();
        // Created after the preview so that the signal for the first appearance of the error is
        // not counted.
        QSignalSpy errorChanges(model.get(), &AssistantModel::errorChanged);
        // A recheck with unchanged inputs must be harmless: it neither clears the error nor emits,
        // as the final signal count confirms.
        model->recheckError();
        EXPECT_EQ(model->error(), before) << "nothing changed yet";
        c.change(app);
        model->recheckError();
        EXPECT_EQ(model->error(), c.stays ? std::optional(before) : std::nullopt) << before;
        EXPECT_EQ(errorChanges.count(), c.stays ? 0 : 1);
    });

    // A send refused because local-only was switched on after the preview lasts while it stays on.
    Application app;
    app.activeProvider = remote;
    auto model = app.model();
    model->setTransport(std::make_shared<RefusingTransport>());
    model->makePreview(std::nullopt);
    ASSERT_TRUE(model->preview());
    app.localOnly = true;
    model->send();
    ASSERT_TRUE(settled(*model));
    ASSERT_TRUE(model->error());
    app.activeProvider = local; // the preview still goes where it was made for
    // This error depends on the destination stored in the preview and on the local-only setting.
    // Choosing a local provider changes neither, so it stays until local-only is switched off.
    model->recheckError();
    EXPECT_TRUE(model->error());
    app.localOnly = false;
    model->recheckError();
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_TRUE(model->preview()) << "Send sends it now";

    // An error the user set stays whatever changes.
    model->setError(std::string("Set by hand."));
    app.activeProvider = std::nullopt;
    model->recheckError();
    EXPECT_EQ(model->error(), "Set by hand.");
}

TEST(AssistantModel, AFailedSendKeepsThePreviewAndASuccessfulOneTurnsTheAnswerIntoProposals) {
    // Atomic so that the handler can count from whichever thread the server runs it on. The first
    // request is rejected and later ones succeed.
    std::atomic<int> requests{0};
    TestHttpServer server([&](const auto&) {
        if (++requests == 1)
            return Reply{
                400, {}, R"({"error":{"message":"bad model","type":"invalid_request_error"}})", {}, {}};
        // Once decoded, the answer is "Try:" followed by a fenced sh block holding ls -la. Only
        // the content of the block becomes a proposal, without the fence or the lead-in.
        return Reply{200, {}, chatAnswer("Try:\\n```sh\\nls -la\\n```\\n"), {}, {}};
    });
    testing::TemporaryDirectory directory;
    // The script prints nothing; the session is needed for its working directory, which the
    // proposal has to carry.
    PrintingSession printing("true", "ready", directory.path());
    ASSERT_TRUE(printing.ready);
    Application app;
    const PaneID pane = PaneID::random();
    app.sessions[pane] = &printing.shell.session;
    app.hosts[pane] = "build-box";
    app.activeProvider = provider(server.url("/v1"));
    auto model = app.model();
    model->setQuestion("list the files");
    model->makePreview(pane);
    ASSERT_TRUE(model->preview()) << model->error().value_or("");
    // A copy, since the model drops its own preview after the successful send.
    const ContextPreview preview = *model->preview();
    QSignalSpy sendingChanges(model.get(), &AssistantModel::isSendingChanged);

    model->send();
    // Must already be true when send() returns. Otherwise settled() would succeed at once and the
    // checks below would run before the answer came.
    EXPECT_TRUE(model->isSending());
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->error(), "The provider answered 400: bad model");
    EXPECT_EQ(model->preview(), preview);
    EXPECT_EQ(model->response(), std::nullopt);
    EXPECT_EQ(sendingChanges.count(), 2); // sending, then not

    model->send(); // the same preview again
    // Checked before the answer arrives: starting a new send clears the error of the previous one.
    EXPECT_EQ(model->error(), std::nullopt);
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_EQ(model->preview(), std::nullopt);
    ASSERT_TRUE(model->response());
    ASSERT_EQ(model->proposals().size(), 1u);
    const ProposedCommand& proposal = model->proposals()[0];
    EXPECT_EQ(proposal.text, "ls -la");
    // The directory comes from the previewed pane's session and the host from the host lookup for
    // the same pane; neither is in the answer.
    EXPECT_EQ(proposal.workingDirectory, directory.path());
    EXPECT_EQ(proposal.host, "build-box");
    EXPECT_FALSE(proposal.isMultiHost);

    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    // The retry sends the same bytes as the failed attempt, so what goes out is still what the
    // user saw in the preview.
    EXPECT_EQ(received[0].body, received[1].body);
    EXPECT_TRUE(contains(received[1].body, "list the files"));
}

// A provider that would answer 8 MiB of commands: the model keeps the start of the answer up to the
// client's bound, the transfer stops there, the answer says it was cut, and the rows stay few.
TEST(AssistantModel, AnOverlongAnswerKeepsItsStartStopsTheTransferAndSaysItWasCut) {
    std::string content;
    // The size is measured on the escaped text, where a line feed takes two characters. The first
    // block is 20 characters here and 17 after decoding.
    for (int index = 0; content.size() < (std::size_t{8} << 20); ++index)
        content += "```sh\\necho " + std::to_string(index) + "\\n```\\n";
    // Kept outside the handler so that its number of chunks can be compared with the number
    // actually sent.
    const Reply streamed = testing::streamedReply(chatAnswer(content));
    TestHttpServer server([&](const auto&) { return streamed; });
    Application app;
    app.activeProvider = provider(server.url("/v1"));
    auto model = app.model();
    model->makePreview(std::nullopt);
    ASSERT_TRUE(model->preview());
    model->send();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->error(), std::nullopt);
    ASSERT_TRUE(model->response());
    EXPECT_TRUE(model->response()->isCut);
    EXPECT_LE(model->response()->text.size(), AIClient::maximumAnswerBytes);
    EXPECT_TRUE(model->response()->text.starts_with("```sh\necho 0\n```\n```sh\necho 1\n"));
    // The content holds far more blocks than the limit, so the count reaches the limit exactly.
    EXPECT_EQ(model->proposals().size(), AIResponse::maximumProposals);
    // Fewer chunks sent than prepared shows that the transfer itself ended early. Cutting the text
    // after a full download would pass the checks above but not this one.
    EXPECT_LT(server.chunksSent(), streamed.chunks.size());
}

TEST(AssistantModel, ASecondSendWhileOneIsOutChangesNothing) {
    // The delay keeps the first request open while the second send() is made.
    TestHttpServer server([](const auto&) { return Reply{200, {}, chatAnswer("fine"), {}, 300ms}; });
    Application app;
    app.activeProvider = provider(server.url("/v1"));
    auto model = app.model();
    model->makePreview(std::nullopt);
    ASSERT_TRUE(model->preview());
    QSignalSpy sendingChanges(model.get(), &AssistantModel::isSendingChanged);
    model->send();
    model->send();
    ASSERT_TRUE(settled(*model));
    // One change to sending and one back. The server's count and requestsSent() confirm that the
    // second call was dropped, not queued for later.
    EXPECT_EQ(sendingChanges.count(), 2);
    EXPECT_EQ(server.received().size(), 1u);
    EXPECT_EQ(model->requestsSent(), 1);
    ASSERT_TRUE(model->response());
    EXPECT_EQ(model->response()->text, "fine");

    Application empty; // nothing to send without a preview
    auto idle = empty.model();
    QSignalSpy idleChanges(idle.get(), &AssistantModel::isSendingChanged);
    idle->send();
    EXPECT_EQ(idleChanges.count(), 0);
    EXPECT_EQ(idle->requestsSent(), 0);
}

TEST(AssistantModel, AModelDestroyedWhileSendingIsNeverTouchedAndItsRequestStops) {
    TestHttpServer server([](const auto&) { return Reply{200, {}, chatAnswer("late"), {}, 20s}; });
    Application app;
    app.activeProvider = provider(server.url("/v1"));
    auto model = app.model();
    model->makePreview(std::nullopt);
    ASSERT_TRUE(model->preview());
    model->send();
    // Destroying the model before the request reached the server would not test the stopping of a
    // transfer under way.
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 1; }));
    model.reset();
    // The wait of 10 s is shorter than the server's delay of 20 s, so it can succeed only if the
    // request was stopped, not because it was answered. Keep that order when changing either time.
    EXPECT_TRUE(BackgroundCalls::waitForAll(10s)) << "the request was not stopped";
    QCoreApplication::processEvents(); // the dropped answer finds no model
}

TEST(AssistantModel, DescribesEveryFailureInTheUsersWords) {
    AIAPIError api;
    api.status = 429;
    api.message = "slow down";
    struct Case {
        AIClientError error;
        std::string text;
    };
    // The keyring prefix is added only where the message lacks it, so "Keyring error: the
    // collection is locked" is not prefixed twice. An invalid URL found by the policy and an
    // invalid endpoint give the user the same sentence. The missing-key text leaves out the
    // provider id.
    const std::vector<Case> cases{
        {AIClientError::policyViolation({NetworkPolicyError::Kind::unsupportedScheme, "ftp"}),
         "Unsupported URL scheme \u201Cftp\u201D."},
        {AIClientError::policyViolation({NetworkPolicyError::Kind::remoteDestinationRefused, "example.com"}),
         "Local-only mode is on: \u201Cexample.com\u201D is not this machine, so nothing was sent."},
        {AIClientError::policyViolation({NetworkPolicyError::Kind::insecureTransport, "example.com"}),
         "Refusing to send over unencrypted HTTP to \u201Cexample.com\u201D."},
        {AIClientError::policyViolation({NetworkPolicyError::Kind::invalidURL, ""}),
         "The provider URL is not valid."},
        {AIClientError::missingAPIKey("P1"),
         "No API key is stored in the keyring for this provider. Add it in Settings \u203A Intelligence."},
        {AIClientError::secretStore("Keyring error: the collection is locked"),
         "Keyring error: the collection is locked"},
        {AIClientError::secretStore("Stored secret is not valid text"),
         "Keyring error: Stored secret is not valid text"},
        {AIClientError::transport("Couldn't connect to server"), "Network error: Couldn't connect to server"},
        {AIClientError::api(api), "The provider answered 429: slow down"},
        {AIClientError::refused("cyber"), "The model declined to answer."},
        {AIClientError::decoding("no choices"), "Unexpected answer from the provider: no choices"},
        {AIClientError::invalidEndpoint(), "The provider URL is not valid."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssistantModel::describe(c.error), c.text);
}

TEST(AssistantModel, ContextSourcesByTheirTextValues) {
    std::vector<std::string> texts;
    for (ContextSource source : allCases<ContextSource>()) {
        texts.emplace_back(caseText(source));
        // Each text must lead back to its own source, so two sources can never share one.
        EXPECT_EQ(caseFromText<ContextSource>(texts.back()), source);
    }
    // The sixty in the last text is the number of lines the screen source attaches; the two have
    // to change together.
    EXPECT_EQ(texts, (std::vector<std::string>{"Nothing", "Selected text", "Last 60 lines"}));
    // The lookup is exact: a different letter case or an empty text gives no source instead of a
    // default.
    EXPECT_EQ(caseFromText<ContextSource>("nothing"), std::nullopt);
    EXPECT_EQ(caseFromText<ContextSource>(""), std::nullopt);
}

TEST(AssistantModel, EqualWritesNotifyNobody) {
    Application app;
    auto model = app.model();
    QSignalSpy questionChanges(model.get(), &AssistantModel::questionChanged);
    QSignalSpy modeChanges(model.get(), &AssistantModel::modeChanged);
    QSignalSpy errorChanges(model.get(), &AssistantModel::errorChanged);
    model->setQuestion("why?");
    model->setQuestion("why?");
    // A new model is already in explain mode, so this write is silent and only the switch to
    // suggest is counted. With another starting mode the count would be 2.
    model->setMode(AIMode::explain);
    model->setMode(AIMode::suggest);
    // A new model has no error, so clearing it is an equal write too.
    model->setError(std::nullopt);
    EXPECT_EQ(questionChanges.count(), 1);
    EXPECT_EQ(modeChanges.count(), 1);
    EXPECT_EQ(errorChanges.count(), 0);
}

} // namespace
} // namespace ravlen
