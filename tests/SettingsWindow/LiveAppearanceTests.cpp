// The open settings window under a change of appearance: the window, its tab bar, its pages and their
// symbols take the new palette in the same turn, as every other window does.
// Set RAVLEN_SCREENSHOT_DIR to keep the pictures (settings-<step>-<appearance>.png) for a look by eye.

#include "AppCore/AppearanceProbe.h"
#include "SettingsTestSupport.h"
#include "common/AppearanceSwitching.h"

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>

namespace ravlen {
namespace {

using testing::SettingsFixture;
using testing::settleEvents;

bool colourLooksDark(const QColor& colour) {
    return colour.lightnessF() < 0.5;
}

// The mean colour of a rectangle of the picture.
QColor meanColour(const QImage& image, const QRect& area) {
    double red = 0, green = 0, blue = 0;
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.redF();
            green += pixel.greenF();
            blue += pixel.blueF();
            ++count;
        }
    }
    if (count == 0)
        return {};
    return QColor::fromRgbF(float(red / count), float(green / count), float(blue / count));
}

// The colour of the most opaque pixel of an icon: the colour its symbol is drawn in.
QColor symbolColour(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(28, 28)).toImage();
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > strongest.alpha())
                strongest = pixel;
        }
    }
    strongest.setAlpha(255);
    return strongest;
}

struct LiveAppearance : ::testing::Test, SettingsFixture, testing::AppearanceSwitching {
    LiveAppearance() { environment.appearance = std::make_shared<FixedAppearanceProbe>(); }
    ~LiveAppearance() override { view.reset(); }

    void choose(AppearanceMode mode) {
        AppearanceSwitching::choose(model->state(), mode);
        settleEvents();
    }

    // A picture of the window as it shows now, kept where RAVLEN_SCREENSHOT_DIR asks.
    QImage picture(const QString& name) const {
        QImage image = view->grab().toImage();
        if (const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR"); !folder.isEmpty()) {
            const QString path = QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png"));
            // On a real display, the window as the screen shows it, with its frame; offscreen, the widget.
            QScreen* screen = view->screen();
            const QPixmap shown = screen ? screen->grabWindow(view->winId()) : QPixmap();
            if (!shown.isNull() && QGuiApplication::platformName() != QStringLiteral("offscreen"))
                shown.save(path);
            else
                image.save(path);
        }
        return image;
    }
};

TEST_F(LiveAppearance, TheOpenWindowItsTabsPagesAndSymbolsFollowEverySwitch) {
    open();
    follow(model->state());
    choose(AppearanceMode::light);
    showPage(testing::appearancePage);
    int step = 0;
    for (const AppearanceMode mode :
         {AppearanceMode::light, AppearanceMode::dark, AppearanceMode::light, AppearanceMode::dark}) {
        choose(mode);
        const bool dark = mode == AppearanceMode::dark;
        const QString name = QStringLiteral("settings-%1-%2").arg(step++).arg(dark ? "dark" : "light");
        SCOPED_TRACE(name.toStdString());
        auto* page = qobject_cast<QScrollArea*>(view->currentWidget());
        ASSERT_NE(page, nullptr);
        for (QWidget* part : std::initializer_list<QWidget*>{
                 view.get(), view->tabBar(), page, page->viewport(), page->widget(), view->widget(0)}) {
            SCOPED_TRACE(part->metaObject()->className());
            EXPECT_EQ(colourLooksDark(part->palette().color(QPalette::Window)), dark);
            EXPECT_EQ(colourLooksDark(part->palette().color(QPalette::WindowText)), !dark);
            EXPECT_EQ(colourLooksDark(part->palette().color(QPalette::ButtonText)), !dark);
        }

        // As painted: the tab bar's ground and the page's ground take the appearance, and every
        // page's symbol stands out against the tab bar.
        const QImage shot = picture(name);
        const QRect bar(view->tabBar()->mapTo(view.get(), QPoint()), view->tabBar()->size());
        const QColor barGround = meanColour(shot, bar);
        EXPECT_EQ(colourLooksDark(barGround), dark) << barGround.name().toStdString();
        const QRect pageArea(page->mapTo(view.get(), QPoint()), page->size());
        EXPECT_EQ(colourLooksDark(meanColour(shot, pageArea)), dark);
        for (int index = 0; index < view->count(); ++index) {
            const QColor symbol = symbolColour(view->tabIcon(index));
            EXPECT_EQ(colourLooksDark(symbol), !dark) << index;
            EXPECT_GT(std::abs(symbol.lightnessF() - barGround.lightnessF()), 0.4) << index;
        }
    }
}

} // namespace
} // namespace ravlen
