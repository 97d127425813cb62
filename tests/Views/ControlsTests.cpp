// The shared controls driven as the user would: hovering, pressing, new pulse values, long texts.

#include "KitTestSupport.h"
#include "common/CaseTable.h"

#include "AppCore/WindowRecords.h"
#include "TerminalCore/ManualScheduler.h"
#include "Views/Chrome/BannerView.h"
#include "Views/Chrome/BroadcastBanner.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/EmptyStateView.h"
#include "Views/Kit/HoverRow.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/KeyCaps.h"
#include "Views/Kit/LineLimitedLabel.h"
#include "Views/Kit/SnapshotScale.h"
#include "Views/Kit/StatusDot.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <chrono>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::darkPalette;
using testing::lightPalette;
using testing::pointerEnters;
using testing::pointerLeaves;

// A button in a shown window whose tip delay runs on a hand-driven scheduler, so the tests move
// time themselves and never sleep. Members are destroyed in reverse order: the window goes first
// and takes the button with it, while the scheduler the button points to is still alive. Keep the
// scheduler declared above the window.
struct ButtonFixture {
    ButtonFixture() {
        window.resize(300, 200);
        button = new IconButton(&window, &scheduler);
        button->setSymbol("sidebar.left");
        button->setHelp(QStringLiteral("Toggle Sidebar"));
        button->setShortcut(QStringLiteral("Ctrl+0"));
        button->setRichTip(true);
        button->setThemePalette(darkPalette());
        button->move(20, 20);
        // Shown last because Qt shows existing children along with their parent; a child added to
        // an already visible window would stay hidden until shown itself.
        window.show();
    }
    ManualScheduler scheduler;
    QWidget window;
    // Not owned here: the window is its parent and deletes it.
    IconButton* button = nullptr;
};

// A host name can be sixty thousand characters long: the label lays out only what a line can show of its
// ends, so its size and its shortened text cost a screenful, whatever the length.
TEST(ElidedLabel, ALongTextIsCutToItsEndsBeforeItIsLaidOut) {
    struct Case {
        std::string name;
        Qt::TextElideMode mode;
        QString filler;
    };
    const Case cases[] = {
        {"right", Qt::ElideRight, QStringLiteral("abcdefghij")},
        {"middle", Qt::ElideMiddle, QStringLiteral("abcdefghij")},
        {"left", Qt::ElideLeft, QStringLiteral("abcdefghij")},
        {"right, CJK", Qt::ElideRight, QStringLiteral("\u6f22\u5b57\u540d\u524d\u4e3b")},
        {"middle, CJK", Qt::ElideMiddle, QStringLiteral("\u6f22\u5b57\u540d\u524d\u4e3b")},
    };
    test::forEachCase(cases, [](const Case& c) {
        // Ten-character filler gives 60,008 characters and the five-character CJK filler 30,008.
        // START and END mark the two ends, so the checks can tell which of them survived the cut.
        const QString text = QStringLiteral("START") + c.filler.repeated(6000) + QStringLiteral("END");
        ElidedLabel label(c.mode);
        label.setFullText(text);
        label.resize(200, label.sizeHint().height());
        // Qt holds back the resize event of a hidden widget until it is shown, so the 200-pixel
        // width reaches the label only here, before its text is read.
        label.show();
        EXPECT_EQ(label.fullText(), text);
        const QFontMetrics metrics(label.font());
        // An upper bound for what may be laid out: two ends of `laidOutEnd` units, with the
        // division rounded past by one more repeat. Were `laidOutEnd` 100, a ten-unit filler would
        // give 2 * 100 / 10 + 1 = 21 repeats, or 210 units.
        const QString longestLaidOut =
            c.filler.repeated(int(2 * ElidedLabel::laidOutEnd / c.filler.size() + 1));
        // The bound does not depend on the 6000 repeats, so a size hint measured over the whole
        // text fails here.
        EXPECT_LE(label.sizeHint().width(), metrics.horizontalAdvance(longestLaidOut));
        const QString shown = label.text();
        EXPECT_LE(metrics.horizontalAdvance(shown), 200);
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        // Comparing two booleans checks both directions: START must be there when eliding right or
        // in the middle, and must be gone when eliding left. The next line does the same for END.
        EXPECT_EQ(shown.startsWith(QStringLiteral("START")), c.mode != Qt::ElideLeft) << shown.toStdString();
        EXPECT_EQ(shown.endsWith(QStringLiteral("END")), c.mode != Qt::ElideRight) << shown.toStdString();
    });
}

// The cut never splits a user-perceived character: a combining mark, a surrogate pair, a joined emoji or a
// CR LF lying across it stays whole on the side it begins on, or goes.
TEST(ElidedLabel, TheCutKeepsWholeCharacters) {
    struct Case {
        std::string name;
        QString cluster;
    };
    // The clusters are 3, 2, 8 and 2 UTF-16 units long. Lengths and cuts count units, so each
    // cluster has at least one inner position where a plain cut would split it.
    const Case cases[] = {
        {"combining mark", QStringLiteral("e\u0301\u0301")},
        {"surrogate pair", QString::fromUcs4(U"\U0001F600")},
        {"joined emoji", QString::fromUcs4(U"\U0001F469\u200D\U0001F467\u200D\U0001F466")},
        {"CR LF", QStringLiteral("\r\n")},
    };
    // Asks about the original text, not the shortened one: the end of any string counts as a
    // boundary, so a split cluster would go unnoticed in the cut piece.
    const auto isEdge = [](const QString& text, qsizetype at) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        finder.setPosition(at);
        return finder.isAtBoundary();
    };
    test::forEachCase(cases, [&](const Case& c) {
        // Moves the cluster across the cut one unit at a time. At shift 0 it begins exactly at the
        // cut; for the three-unit combining mark at shift 1, the head's cut falls right after the
        // "e", with both marks on the far side.
        for (qsizetype shift = 0; shift < c.cluster.size(); ++shift) {
            // The cluster begins `shift` before the head's cut and, mirrored, the tail's.
            const qsizetype end = ElidedLabel::laidOutEnd;
            // The tail is built to match: the last cluster plus its run of z is `end + shift`
            // units long, so a cut `end` units from the back lands `shift` units inside that
            // cluster.
            const QString text = QString(end - shift, QLatin1Char('a')) + c.cluster +
                                 QString(3000, QLatin1Char('b')) + c.cluster +
                                 QString(end - c.cluster.size() + shift, QLatin1Char('z'));
            for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideMiddle, Qt::ElideLeft}) {
                SCOPED_TRACE(::testing::Message() << "shift " << shift << ", mode " << int(mode));
                const QString laidOut = ElidedLabel::laidOutText(text, mode);
                const qsizetype ellipsis = laidOut.indexOf(QChar(0x2026));
                // Must stop here on failure, since the split into head and tail below means
                // nothing without an ellipsis. The test text contains none of its own, so the
                // first one found marks the cut.
                ASSERT_GE(ellipsis, 0);
                const QString head = laidOut.left(ellipsis);
                const QString tail = laidOut.mid(ellipsis + 1);
                EXPECT_TRUE(text.startsWith(head));
                EXPECT_TRUE(text.endsWith(tail));
                EXPECT_TRUE(isEdge(text, head.size()));
                EXPECT_TRUE(isEdge(text, text.size() - tail.size()));
                // With this limit, a cluster lying across the cut cannot be kept by lengthening an
                // end; it has to be dropped whole.
                EXPECT_LE(head.size(), end);
                EXPECT_LE(tail.size(), end);
                // Guards against cutting too much: an end may lose only the cluster at its cut.
                // For the eight-unit emoji at shift 7, eliding right leaves a head of end - 7
                // units, just above the allowed end - 8.
                EXPECT_GE(head.size() + tail.size(), mode == Qt::ElideMiddle ? end : end - c.cluster.size());
            }
        }
    });
}

TEST(IconButton, RichTipShowsOnlyAfterTheDelayWhileHovered) {
    ButtonFixture fixture;
    IconButton& button = *fixture.button;
    // Reduced motion: the tip fades in where it rests, without its short slide.
    button.setChrome(ChromeContext{Motion{true}, true});
    pointerEnters(button);
    // 500 ms is too early and 550 ms is enough, which pins the delay between the two. Nothing
    // happens between the calls, as time moves only through the scheduler.
    fixture.scheduler.advance(500ms);
    EXPECT_FALSE(button.isTipVisible());
    fixture.scheduler.advance(50ms);
    ASSERT_TRUE(button.isTipVisible());
    ASSERT_NE(button.tip(), nullptr);
    EXPECT_EQ(button.tip()->title(), QStringLiteral("Toggle Sidebar"));
    EXPECT_EQ(button.tip()->shortcut(), QStringLiteral("Ctrl+0"));
    // The tip is a child of the window, not of the button, because Qt clips children to their
    // parent. Its position is therefore in window coordinates, like the button's geometry it is
    // compared with.
    EXPECT_EQ(button.tip()->parentWidget(), &fixture.window);
    // Anchored at the bottom centre, 32 points down.
    const QRectF capsule = button.tip()->capsuleRect().translated(button.tip()->pos());
    // QRect::bottom() is top + height - 1, so the extra 1 gives the real lower edge. A button 24
    // high at y 20 would report 43; its edge is 44 and the capsule's bottom belongs at 76.
    EXPECT_NEAR(capsule.bottom(), button.geometry().bottom() + 1 + 32, 1);
    // Converted to QRectF first because QRect::center() rounds to whole pixels.
    EXPECT_NEAR(capsule.center().x(), QRectF(button.geometry()).center().x(), 1);

    pointerLeaves(button);
    EXPECT_FALSE(button.isTipVisible());
}

TEST(IconButton, LeavingBeforeTheDelayShowsNoTip) {
    ButtonFixture fixture;
    pointerEnters(*fixture.button);
    fixture.scheduler.advance(500ms);
    pointerLeaves(*fixture.button);
    // Well past the 550 ms at which the tip would have shown. The pending check below also proves
    // that the wait was cancelled and not merely ignored.
    fixture.scheduler.advance(1s);
    EXPECT_FALSE(fixture.button->isTipVisible());
    EXPECT_FALSE(fixture.button->hasPendingTip());
}

TEST(IconButton, PressHidesTheTipBeforeTheActionRuns) {
    ButtonFixture fixture;
    IconButton& button = *fixture.button;
    pointerEnters(button);
    fixture.scheduler.advance(550ms);
    ASSERT_TRUE(button.isTipVisible());
    // Starts as true so that the test cannot pass unless the action really ran and saw the tip
    // gone.
    bool tipShownDuringAction = true;
    int actions = 0;
    // Reads the tip's state inside the signal, the only moment that shows whether the tip was
    // hidden before the action or just after it.
    QObject::connect(&button, &IconButton::triggered, [&] {
        tipShownDuringAction = button.isTipVisible();
        ++actions;
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(tipShownDuringAction);
    // A press while the tip is still waiting cancels it too.
    pointerEnters(button);
    fixture.scheduler.advance(300ms);
    QTest::mousePress(&button, Qt::LeftButton);
    // 300 ms before the press and 500 ms after it make 800 ms, beyond the delay, while the button
    // is still held down.
    fixture.scheduler.advance(500ms);
    EXPECT_FALSE(button.isTipVisible());
    // The release completes the second click: cancelling the waiting tip must not swallow the
    // action.
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(actions, 2);
}

TEST(IconButton, HidingTheButtonCancelsItsTip) {
    ButtonFixture fixture;
    pointerEnters(*fixture.button);
    fixture.scheduler.advance(300ms);
    // The test sends no leave of its own, so hiding alone has to stop the wait; 300 + 500 ms would
    // otherwise have shown the tip.
    fixture.button->hide();
    fixture.scheduler.advance(500ms);
    EXPECT_FALSE(fixture.button->isTipVisible());
}

TEST(IconButton, SystemTooltipAndAccessibleName) {
    struct Case {
        bool richTip;
        QString shortcut;
        QString shown; // the tooltip's visible text
    };
    const Case cases[] = {
        {false, QStringLiteral("Ctrl+Shift+T"), QStringLiteral("New <Tab>  Ctrl+Shift+T")},
        {false, QString(), QStringLiteral("New <Tab>")},
        {true, QStringLiteral("Ctrl+Shift+T"), QString()},
    };
    for (const Case& c : cases) {
        IconButton button;
        button.setHelp(QStringLiteral("New <Tab>"));
        button.setShortcut(c.shortcut);
        button.setRichTip(c.richTip);
        QTextDocument document;
        // Parsed as HTML to get the text a user would see. An unescaped "<Tab>" would vanish as an
        // unknown tag, and plain double spaces before the shortcut would fold into one.
        document.setHtml(button.toolTip());
        EXPECT_EQ(document.toPlainText(), c.shown)
            << "rich tip " << c.richTip << " shortcut " << c.shortcut.toStdString();
        // The name stays the bare help text in each case, even with the rich tip on, when the
        // system tooltip is empty.
        EXPECT_EQ(button.accessibleName(), QStringLiteral("New <Tab>"));
    }
}

TEST(IconButton, LookByHoverActiveAndTint) {
    const WindowColours palette = darkPalette();
    const QColor tint(200, 10, 10);
    struct Case {
        bool hovering;
        bool active;
        bool tinted;
        bool reduced;
        double plate;
        double scale;
        QColor colour;
    };
    // Hovering sets the plate to 0.12 whether or not the button is active; active alone gives
    // 0.08. Reduced motion drops only the 1.06 icon scale and keeps the hover plate and colour. A
    // tint replaces the hover colour.
    const Case cases[] = {
        {false, false, false, false, 0.0, 1.0, palette.primary(0.72)},
        {false, true, false, false, 0.08, 1.0, palette.primary(0.72)},
        {true, true, false, false, 0.12, 1.06, palette.primary(0.95)},
        {true, false, false, true, 0.12, 1.0, palette.primary(0.95)},
        {true, false, true, false, 0.12, 1.06, tint},
    };
    for (const Case& c : cases) {
        const IconButtonLook look = iconButtonLook(palette, c.hovering, c.active,
                                                   c.tinted ? std::optional(tint) : std::nullopt, c.reduced);
        EXPECT_DOUBLE_EQ(look.plateOpacity, c.plate) << "hover " << c.hovering << " active " << c.active;
        EXPECT_DOUBLE_EQ(look.iconScale, c.scale) << "hover " << c.hovering << " reduced " << c.reduced;
        EXPECT_EQ(look.iconColour, c.colour) << "hover " << c.hovering << " tinted " << c.tinted;
    }
    IconButton button;
    button.setIconSize(12);
    EXPECT_EQ(button.sizeHint(), QSize(26, 24));
}

TEST(StatusDot, PlaysOncePerPulseValueAndNeverUnderReducedMotion) {
    StatusDot dot;
    dot.setThemePalette(darkPalette());
    EXPECT_DOUBLE_EQ(dot.ringOpacity(), 0);
    const QUuid first = QUuid::createUuid();
    dot.setPulse(first);
    // A pulse plays when the value changes, so handing over the same id again, as a repeated
    // refresh would, plays nothing.
    dot.setPulse(first);
    EXPECT_EQ(dot.pulsesPlayed(), 1);
    dot.setPulse(QUuid::createUuid());
    EXPECT_EQ(dot.pulsesPlayed(), 2);
    // Clearing the value counts as no pulse, and the ring is invisible straight afterwards
    // although one had just been started.
    dot.setPulse(std::nullopt);
    EXPECT_EQ(dot.pulsesPlayed(), 2);
    EXPECT_DOUBLE_EQ(dot.ringOpacity(), 0);

    StatusDot still;
    // Set before the first pulse, because reduced motion is what keeps new values from playing at
    // all.
    still.setChrome(ChromeContext{Motion{true}, true});
    still.setPulse(QUuid::createUuid());
    still.setPulse(QUuid::createUuid());
    EXPECT_EQ(still.pulsesPlayed(), 0);
    EXPECT_FALSE(still.isPulsing());
}

TEST(StatusDot, ActivityNamesItself) {
    StatusDot dot;
    struct Case {
        SessionActivity activity;
        QString label;
    };
    for (const Case& c : {Case{SessionActivity::busy, QStringLiteral("task running")},
                          Case{SessionActivity::ended, QStringLiteral("ended")},
                          Case{SessionActivity::idle, QStringLiteral("idle")}}) {
        dot.setActivity(c.activity);
        EXPECT_EQ(dot.accessibleName(), c.label);
    }
    // A missing session is reported as ended, so callers may pass null.
    EXPECT_EQ(activityOf(nullptr), SessionActivity::ended);
}

TEST(BannerView, FiveLinesShowThreeAndNoDismissMeansNoButton) {
    QWidget window;
    window.resize(600, 200);
    auto* view = new BannerView(&window);
    view->setThemePalette(darkPalette());
    // Passing no dismiss callback is what hides the button; there is no separate flag for it.
    view->setBanner(Banner::make(Banner::Style::warning, "one\ntwo\nthree\nfour\nfive"), nullptr);
    // The height comes from the size hint, so it has to be read after the banner's text is set.
    view->setGeometry(0, 0, 600, view->sizeHint().height());
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->textLabel()->shownLineCount(), 3);
    EXPECT_EQ(view->textLabel()->text(), QStringLiteral("one\ntwo\nthree…"));
    // Plain text keeps markup in a message from being interpreted; the second banner's "<b>" must
    // appear literally.
    EXPECT_EQ(view->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(view->textLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(view->dismissButton()->isHidden());

    int dismissed = 0;
    // The same view is reused, so this also checks that the button comes back after a banner
    // without one.
    view->setBanner(Banner::make(Banner::Style::info, "<b>three</b> lines"), [&] { ++dismissed; });
    EXPECT_FALSE(view->dismissButton()->isHidden());
    EXPECT_EQ(view->textLabel()->text(), QStringLiteral("<b>three</b> lines"));
    emit view->dismissButton()->triggered();
    EXPECT_EQ(dismissed, 1);
}

TEST(BannerView, LongWrappedLinesAreCutToThree) {
    const QFont font = QApplication::font();
    const QString word = QStringLiteral("word ");
    // 1000 characters cannot fit three lines of 200 pixels, so the cut is certain with any
    // readable font. The result pairs the shortened text with the number of lines it takes.
    const auto [shown, lines] = LineLimitedLabel::limited(word.repeated(200), font, 200, 3);
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    const auto [whole, count] = LineLimitedLabel::limited(QStringLiteral("short"), font, 200, 3);
    EXPECT_EQ(whole, QStringLiteral("short"));
    EXPECT_EQ(count, 1);
}

TEST(BroadcastBanner, CountInTextAndLabelAndStopButton) {
    BroadcastBanner strip;
    strip.setThemePalette(lightPalette());
    strip.setPaneCount(3);
    EXPECT_EQ(strip.text(),
              QStringLiteral("BROADCAST INPUT — everything you type goes to all 3 panes of this tab"));
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("Broadcast input is on for 3 panes"));
    // A spy records only signals emitted after it is created, so it must come before the click.
    QSignalSpy stops(&strip, &BroadcastBanner::stopRequested);
    strip.stopButton()->click();
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(strip.stopButton()->text(), QStringLiteral("Stop Broadcasting"));
}

TEST(HoverRow, SelectedBeatsHovered) {
    const WindowColours palette = darkPalette();
    // Selection wins at 0.12 over hovering at 0.08; with neither, the fill is fully transparent.
    // High contrast raises the selected fill to 0.22.
    EXPECT_EQ(hoverRowFill(palette, true, true), palette.primary(0.12));
    EXPECT_EQ(hoverRowFill(palette, false, true), palette.primary(0.08));
    EXPECT_EQ(hoverRowFill(palette, false, false).alpha(), 0);
    const WindowColours contrast{ThemeCatalog::highContrastDark(), palette.accentColor};
    EXPECT_EQ(hoverRowFill(contrast, true, false), contrast.primary(0.22));

    HoverRow row;
    row.setThemePalette(palette);
    pointerEnters(row);
    row.setSelected(true);
    EXPECT_EQ(row.targetFill(), palette.primary(0.12));
    // The pointer leaves while the row is selected, which must not clear the fill. Only
    // deselecting, with the pointer already gone, takes it to transparent.
    pointerLeaves(row);
    EXPECT_EQ(row.targetFill(), palette.primary(0.12));
    row.setSelected(false);
    EXPECT_EQ(row.targetFill().alpha(), 0);
}

TEST(EmptyStateView, LongMessageWrapsAndTheBadgeKeepsItsSize) {
    EmptyStateView view;
    view.setThemePalette(darkPalette());
    view.setContent(
        "rectangle.3.group", QStringLiteral("No saved workspace"),
        QStringLiteral("Arrange windows and panes, then save the layout to keep it. ").repeated(4));
    // Narrow enough that the repeated message has to wrap, which puts the layout under pressure to
    // squeeze the badge.
    view.resize(220, 300);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.iconDisc()->size(), QSize(40, 40));
    // The tolerance covers integer rounding: a 40-wide disc at x 90 spans 90 to 129, so its centre
    // is reported as 109 against 220 / 2 = 110.
    EXPECT_NEAR(view.iconDisc()->geometry().center().x(), view.width() / 2, 1);
    EXPECT_EQ(view.accessibleName(), view.title() + QStringLiteral(", ") + view.message());
}

TEST(KeyCaps, ShowsTheTextVerbatim) {
    KeyCaps caps;
    caps.setText(QStringLiteral("Ctrl+Alt+<K>"));
    EXPECT_EQ(caps.text(), QStringLiteral("Ctrl+Alt+<K>"));
    EXPECT_GT(caps.sizeHint().width(), 10 + 20);
}

TEST(SnapshotScale, TheLiveWidgetSitsHiddenInPlaceUntilTheOverlayEnds) {
    QWidget window;
    window.resize(300, 200);
    auto* card = new QWidget(&window);
    card->setGeometry(50, 40, 100, 60);
    card->setAutoFillBackground(true);
    window.show();
    auto* overlay = SnapshotScale::enter(*card, SnapshotScale::insertionScale, QPointF(0.5, 0), Motion{false},
                                         MotionCurve{QEasingCurve(QEasingCurve::Linear), 10'000});
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), card->geometry());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The card is hidden by a zero-opacity effect, not by hide(), so it keeps its geometry and its
    // place while the overlay is drawn over it.
    auto* hidden = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
    ASSERT_NE(hidden, nullptr);
    EXPECT_DOUBLE_EQ(hidden->opacity(), 0);
    overlay->setProgress(0);
    EXPECT_DOUBLE_EQ(overlay->scale(), 0.96);
    EXPECT_DOUBLE_EQ(overlay->opacity(), 0);
    overlay->setProgress(0.5);
    // With the linear curve, half way from 0.96 to 1 is 0.96 + 0.04 * 0.5 = 0.98.
    EXPECT_DOUBLE_EQ(overlay->scale(), 0.98);
    // Destroying the overlay early must still uncover the card. Qt deletes an effect when it is
    // removed from its widget, so `hidden` must not be used after this.
    delete overlay;
    EXPECT_EQ(card->graphicsEffect(), nullptr);

    auto* fade = SnapshotScale::leave(*card, SnapshotScale::tabSwitchScale, QPointF(0.5, 0.5), Motion{true},
                                      MotionCurve{QEasingCurve(QEasingCurve::Linear), 10'000});
    ASSERT_NE(fade, nullptr);
    fade->setProgress(0.5);
    EXPECT_DOUBLE_EQ(fade->scale(), 1.0); // reduced motion: only the fade
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.5);
    // Unlike entering, leaving puts no effect on the card; only the overlay fades.
    EXPECT_EQ(card->graphicsEffect(), nullptr);
}

} // namespace
} // namespace ravlen
