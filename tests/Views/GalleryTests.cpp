// Every control, banner and the broadcast strip on the window backdrop, in a dark and a light theme.
// Set RAVLEN_GALLERY_DIR to keep the pictures (kit-dark.png, kit-light.png) for a look by eye.

#include "KitTestSupport.h"

#include "AppCore/WindowRecords.h"
#include "TerminalCore/ManualScheduler.h"
#include "Views/Chrome/BannerView.h"
#include "Views/Chrome/BroadcastBanner.h"
#include "Views/Chrome/ChromeBackground.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Kit/EmptyStateView.h"
#include "Views/Kit/HoverRow.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/KeyCaps.h"
#include "Views/Kit/RichTip.h"
#include "Views/Kit/StatusDot.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace ravlen {
namespace {

using namespace std::chrono_literals;

// Builds one window by hand, shows it and returns its pixels. The pieces are children of the
// stack-allocated window, whose destructor deletes them. The scheduler is declared before the
// window and so is destroyed after it, which keeps the pointer given to buttons and banners valid
// for their whole life.
QImage gallery(const WindowColours& palette) {
    ManualScheduler scheduler;
    const ChromeContext still{Motion{true}, true};
    QWidget window;
    window.resize(760, 520);
    // Created first, so Qt stacks it below the siblings made later; created last, it would be
    // painted over them.
    auto* backdrop = new ChromeBackground(&window);
    AppSettings settings;
    settings.ambientGradient = true;
    settings.chromeMaterial = ChromeMaterial::solid;
    backdrop->setSettings(settings);
    backdrop->setThemePalette(palette);
    backdrop->setChrome(still);
    backdrop->setGeometry(window.rect());

    int x = 16;
    // Puts a widget at the shared x and moves x past it. Theme and chrome are set before
    // adjustSize() so that the width read afterwards belongs to the final look. A widget 30 wide
    // at x = 16 puts the next one at 56.
    const auto place = [&](ChromeWidget* widget, int y) {
        widget->setThemePalette(palette);
        widget->setChrome(still);
        widget->adjustSize();
        widget->move(x, y);
        x += widget->width() + 10;
    };
    struct ButtonCase {
        const char* symbol;
        bool active;
        bool hovered;
        bool tinted;
    };
    IconButton* hovered = nullptr;
    // Exactly one case has to be hovered: the pointer kept from it is dereferenced near the end
    // without a null check.
    for (const ButtonCase& c :
         {ButtonCase{"sidebar.left", false, false, false}, ButtonCase{"plus", false, true, false},
          ButtonCase{"rectangle.split.2x1", true, false, false}, ButtonCase{"sparkles", true, false, true},
          ButtonCase{"magnifyingglass", false, false, false}, ButtonCase{"xmark", false, false, false}}) {
        auto* button = new IconButton(&window, &scheduler);
        button->setSymbol(c.symbol);
        button->setHelp(QStringLiteral("Split Right"));
        button->setShortcut(QStringLiteral("Ctrl+Shift+D"));
        button->setRichTip(true);
        button->setActive(c.active);
        if (c.tinted) {
            button->setTint(palette.accent());
        }
        place(button, 16);
        if (c.hovered) {
            hovered = button;
        }
    }
    auto* caps = new KeyCaps(&window);
    caps->setText(QStringLiteral("Ctrl+Shift+P"));
    place(caps, 20);
    for (SessionActivity activity : {SessionActivity::idle, SessionActivity::busy, SessionActivity::ended}) {
        auto* dot = new StatusDot(&window);
        dot->setActivity(activity);
        place(dot, 18);
    }

    x = 16;
    auto* row = new HoverRow(&window);
    row->setThemePalette(palette);
    row->setSelected(true);
    // The row, the empty state and the card get fixed rectangles, since adjustSize() in place()
    // would replace their sizes. They span x = 16 to 236, 260 to 500 and 520 to 740, inside the
    // 760 of the window.
    row->setGeometry(16, 84, 220, 26);
    auto* rowText = new QLabel(QStringLiteral("Selected row"), row);
    rowText->move(10, 5);
    auto* empty = new EmptyStateView(&window);
    empty->setThemePalette(palette);
    empty->setContent(
        "rectangle.3.group", QStringLiteral("No saved workspace"),
        QStringLiteral("Arrange windows and panes, then press Ctrl+Shift+S to keep the layout."));
    empty->setGeometry(260, 70, 240, 130);
    auto* card = new InspectorCard(&window);
    card->setThemePalette(palette);
    card->setContent(new QWidget);
    card->setGeometry(520, 70, 220, 150);

    // The card ends lowest in the row above, at 70 + 150 = 220, so the banners start 10 below it.
    int y = 230;
    const std::pair<Banner::Style, const char*> banners[] = {
        {Banner::Style::info, "This display comfortably fits about 4 panes."},
        {Banner::Style::warning, "Could not read the hosts file; it was set aside."},
        {Banner::Style::error, "one\ntwo\nthree\nfour\nfive"}};
    for (const auto& [style, text] : banners) {
        auto* banner = new BannerView(&window, &scheduler);
        banner->setThemePalette(palette);
        // The warning gets an empty function and the other two a callable that does nothing, so
        // both kinds of argument are drawn.
        banner->setBanner(
            Banner::make(style, text), style == Banner::Style::warning ? std::function<void()>() : [] {});
        // heightForWidth() is not positive for a widget whose height does not depend on its width;
        // the size hint serves then. The width is 760 less a margin of 16 on both sides.
        const int height =
            banner->heightForWidth(728) > 0 ? banner->heightForWidth(728) : banner->sizeHint().height();
        banner->setGeometry(16, y, 728, height);
        y += height + 4;
    }
    auto* strip = new BroadcastBanner(&window);
    strip->setThemePalette(palette);
    strip->setPaneCount(3);
    // The loop has already added 4 below the last banner, so the gap here is 8.
    strip->setGeometry(16, y + 4, 728, strip->sizeHint().height());
    window.show();
    // One button hovered long enough for its rich tip.
    testing::pointerEnters(*hovered);
    // The scheduler is moved on by hand, so these 600 ms pass at once; the wait after it runs the
    // real event loop, which handles queued events and timers before the picture is taken.
    scheduler.advance(600ms);
    QTest::qWait(300);
    // grab() paints the window and its child widgets, so a tip shown as a window of its own would
    // not be in the picture.
    return window.grab().toImage();
}

TEST(KitGallery, DrawsEveryPieceInDarkAndLight) {
    const std::pair<const char*, WindowColours> themes[] = {{"dark", testing::darkPalette()},
                                                            {"light", testing::lightPalette()}};
    for (const auto& [name, palette] : themes) {
        const QImage image = gallery(palette);
        ASSERT_FALSE(image.isNull()) << name;
        // The broadcast strip's yellow is there.
        bool yellow = false;
        const QColor tone = toQColor(palette.warningTone());
        // Looks down the middle column, which the strip crosses, at every second row and stops at
        // the first pixel within 2 of the tone in each channel.
        for (int y = 0; y < image.height() && !yellow; y += 2) {
            yellow = testing::near(image.pixelColor(image.width() / 2, y), tone);
        }
        EXPECT_TRUE(yellow) << name;
        // An unset variable reads as empty, so nothing is written by default. The folder has to
        // exist, because saving an image does not create it.
        if (const QByteArray folder = qgetenv("RAVLEN_GALLERY_DIR"); !folder.isEmpty()) {
            image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("kit-%1.png").arg(name)));
        }
    }
}

} // namespace
} // namespace ravlen
