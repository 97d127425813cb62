// The assistant's answer as it grows: appended at the end, never laid out again from its start, shown a
// frame's worth at a time, and the cut of an overlong answer said under it.

#include "AssistantPanelSupport.h"

#include "Panels/Assistant/AnswerText.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <tuple>

namespace ravlen {
namespace {

using testing::AssistantPanelFixture;
using testing::chatAnswer;
using testing::localProvider;
using testing::TestHttpServer;
using testing::waitUntil;

// Covers the lines from `from` up to but not including `to`, each with its line break, so the
// ranges 0 to 2000 and 2000 to 4000 join without a gap or a repeat.
std::string answerLines(int from, int to) {
    std::string text;
    for (int line = from; line < to; ++line)
        text += "line " + std::to_string(line) + " of an answer that goes on for a while\n";
    return text;
}

TEST(AnswerText, AContinuedAnswerIsAppendedAtTheEndAndASelectionInItsStartStays) {
    AnswerText text;
    text.resize(320, 400);
    text.show();
    const std::string start = answerLines(0, 2000);
    text.setAnswerText(start);
    // The text is shown in steps as the event loop runs. The character count and the selection
    // below are only meaningful once the last step is done.
    ASSERT_TRUE(waitUntil([&] { return text.isCaughtUp(); }));
    QTextCursor selection(text.document());
    selection.setPosition(10);
    // Moves the position and leaves the anchor at 10, which selects 10 to 200. The widget takes
    // the selection only through setTextCursor, since this cursor is the test's own.
    selection.setPosition(200, QTextCursor::KeepAnchor);
    text.setTextCursor(selection);

    // The count includes the document's final paragraph separator. A document holding "ab" counts
    // 3 and grows at position 2, so an append starts at `before - 1`.
    const int before = text.document()->characterCount();
    std::vector<std::tuple<int, int, int>> changes; // position, removed, added
    // Connected after the first part is shown, so only the changes made by the continuation are
    // recorded.
    QObject::connect(
        text.document(), &QTextDocument::contentsChange, &text,
        [&](int position, int removed, int added) { changes.emplace_back(position, removed, added); });
    const std::string whole = start + answerLines(2000, 4000);
    // The widget is handed the whole answer again, not just the new part, and has to find out for
    // itself that it continues the old one.
    text.setAnswerText(whole);
    ASSERT_TRUE(waitUntil([&] { return text.isCaughtUp(); }));

    // Without any recorded change the loop below would check nothing and pass.
    ASSERT_FALSE(changes.empty());
    for (const auto& [position, removed, added] : changes) {
        EXPECT_GE(position, before - 1);
        EXPECT_EQ(removed, 0);
    }
    EXPECT_EQ(text.textCursor().selectionStart(), 10);
    EXPECT_EQ(text.textCursor().selectionEnd(), 200);
    EXPECT_EQ(text.toPlainText().toStdString(), whole);

    // Another answer replaces it.
    text.setAnswerText("a new answer");
    // Read without waiting: an answer this short is shown in full by the call itself.
    EXPECT_EQ(text.toPlainText(), "a new answer");
}

TEST(AnswerText, ALongAnswerShowsTurnByTurnInBoundedLinesAndABoundedField) {
    AnswerText text;
    text.resize(320, 400);
    text.show();
    const std::string endless(5000, 'w');
    std::string answer = endless + "\n";
    // Fills up to the first size at or past the limit, so the answer may exceed it by part of one
    // batch of 1000 lines.
    while (answer.size() < AIClient::maximumAnswerBytes)
        answer += answerLines(0, 1000);
    text.setAnswerText(answer);
    EXPECT_GT(text.document()->characterCount(), 1); // its start at once
    EXPECT_FALSE(text.isCaughtUp());                 // the rest while the window keeps answering
    ASSERT_TRUE(waitUntil([&] { return text.isCaughtUp(); }, std::chrono::seconds(60)));

    // The line without end shows in pieces; every other line as it is.
    const QTextBlock first = text.document()->firstBlock();
    EXPECT_EQ(first.text().size(), AnswerText::maximumShownLineLength);
    int longest = 0;
    for (QTextBlock block = first; block.isValid(); block = block.next())
        longest = std::max(longest, static_cast<int>(block.text().size()));
    EXPECT_EQ(longest, AnswerText::maximumShownLineLength);
    // The pieces of the long line add line breaks that the answer doesn't have, so line breaks are
    // left out of both sides and all other characters must match.
    EXPECT_EQ(text.toPlainText().remove('\n'), QString::fromStdString(answer).remove('\n'));

    // The field stops growing at its most lines and scrolls inside.
    QCoreApplication::processEvents();
    EXPECT_LE(text.height(), AnswerText::maximumLines * text.fontMetrics().lineSpacing() + 8);
    // A maximum above zero means the text is taller than the field.
    EXPECT_GT(text.verticalScrollBar()->maximum(), 0);
}

TEST(AssistantPanel, AnOverlongAnswerShowsItsStartAndSaysItWasCut) {
    std::string content;
    // 8 MiB of content, eight times what the client reads. The doubled backslash leaves a
    // backslash and an "n" in the string, which is the JSON escape for a line break.
    while (content.size() < (std::size_t{8} << 20))
        content += "more of an answer without end\\n";
    const testing::Reply streamed = testing::streamedReply(chatAnswer(content));
    TestHttpServer server([&](const auto&) { return streamed; });
    AssistantPanelFixture fixture;
    fixture.useProvider(localProvider(server.url("/v1")));
    AssistantPanelView& panel = *fixture.openPanel();
    AssistantPanelFixture::askAndSend(panel, "go on");
    ASSERT_TRUE(fixture.settled());
    panel.syncNow();

    AnswerView& answer = *panel.body()->answerView();
    ASSERT_TRUE(answer.isVisibleTo(&panel));
    EXPECT_TRUE(answer.cutOffLabel()->isVisibleTo(&panel));
    EXPECT_EQ(answer.cutOffLabel()->text(),
              "The answer was longer than 1 MiB; Ravlen stopped reading it there and shows its start.");
    ASSERT_TRUE(waitUntil([&] { return answer.answerText()->isCaughtUp(); }, std::chrono::seconds(60)));
    // Compared with the text the model kept, since the content sent was far longer.
    EXPECT_EQ(answer.answerText()->toPlainText().toStdString(), fixture.assistant().response()->text);
    // The server couldn't send all its chunks, so the client stopped reading at the limit instead
    // of taking in the rest and dropping it.
    EXPECT_LT(server.chunksSent(), streamed.chunks.size());
}

} // namespace
} // namespace ravlen
