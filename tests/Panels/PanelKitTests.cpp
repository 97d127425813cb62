// The panels' shared pieces: the header, its colours, the message and the elided labels.

#include "AppCore/AppModel.h"
#include "DesignSystem/ThemeCatalog.h"
#include "Panels/Kit/PanelColours.h"
#include "Panels/Kit/PanelHeader.h"
#include "Panels/Kit/PanelMessage.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/LineLimitedLabel.h"
#include "common/AppTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

// Tests the pieces that panels are built from on bare widgets, with no application window around
// them. Widgets are given fixed sizes and shown, so that positions, painted pixels and cut text
// can be compared with exact values. The dark palette here is handed straight to the headers,
// while the colours test changes the appearance setting and lets PanelColours derive its palette
// from the app state.
const WindowColours darkPalette{ThemeCatalog::graphite(), ThemeCatalog::graphite().accent};

TEST(PanelHeader, TheRefreshButtonIsOptionalAndTheSeparatorTakesNoHeight) {
    int refreshes = 0;
    PanelHeader with(QStringLiteral("Git Context"), QStringLiteral("Read-only"), [&] { ++refreshes; });
    PanelHeader without(QStringLiteral("Git Context"), QStringLiteral("Read-only"));
    with.setThemePalette(darkPalette);
    without.setThemePalette(darkPalette);
    // The button exists only when a callback was passed in, so a header without one returns null
    // here.
    ASSERT_NE(with.refreshButton(), nullptr);
    EXPECT_EQ(without.refreshButton(), nullptr);
    EXPECT_EQ(with.refreshButton()->symbol(), "arrow.clockwise");
    EXPECT_EQ(with.refreshButton()->help(), "Refresh");
    EXPECT_EQ(with.titleLabel()->textFormat(), Qt::PlainText);

    // Each header gets exactly the height it asks for, so its padding can be measured.
    // QRect::bottom() is the last row inside the label, hence the + 1 before the 8 pixels of
    // padding below.
    with.resize(360, with.sizeHint().height());
    without.resize(360, without.sizeHint().height());
    with.show();
    without.show();
    // The separator line is painted over the bottom padding: it adds no height.
    EXPECT_EQ(without.subtitleLabel()->geometry().bottom() + 1 + 8, without.height());
    EXPECT_EQ(without.titleLabel()->x(), 12);
    // The hairline is painted over the bottom row.
    const QImage image = without.grab().toImage();
    // The sample is taken at the middle of the 360 pixels, in the last row.
    EXPECT_EQ(image.pixelColor(180, image.height() - 1).rgb(), toQColor(darkPalette.theme.separator()).rgb());

    QTest::mouseClick(with.refreshButton(), Qt::LeftButton);
    EXPECT_EQ(refreshes, 1);
}

TEST(PanelHeader, TheSubtitleIsCutAfterTwoLines) {
    // Forty spaces, each replaced by "word ", make 200 characters, far more than two lines of 200
    // pixels can hold.
    PanelHeader header(QStringLiteral("T"), QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), "word "));
    header.resize(200, 200);
    header.show();
    EXPECT_EQ(header.subtitleLabel()->shownLineCount(), 2);
    EXPECT_TRUE(header.subtitleLabel()->text().endsWith(QChar(0x2026)));
}

TEST(PanelColours, RepaintsThePanelOnlyWhenThePaletteChanges) {
    testing::ModelFixture fixture;
    AppState& state = fixture.makeModel().state();
    // Changes the appearance in a copy of the current settings, so the other settings stay as they
    // were.
    const auto useAppearance = [&](AppearanceMode appearance) {
        AppSettings settings = state.settings();
        settings.appearance = appearance;
        state.setSettings(settings);
    };
    useAppearance(AppearanceMode::light);
    QWidget panel;
    PanelHeader header(QStringLiteral("T"), QStringLiteral("S"));
    PanelColours colours;
    EXPECT_TRUE(colours.apply(panel, header, state)) << "the first time always paints";
    EXPECT_FALSE(colours.apply(panel, header, state));
    const QColor light = colours.palette().chromeBackground();
    EXPECT_EQ(panel.palette().color(QPalette::Window), light);

    useAppearance(AppearanceMode::dark);
    EXPECT_TRUE(colours.apply(panel, header, state));
    EXPECT_FALSE(colours.apply(panel, header, state));
    // If both appearances had the same background, the checks after this one could pass without a
    // repaint.
    EXPECT_NE(colours.palette().chromeBackground(), light);
    EXPECT_EQ(panel.palette().color(QPalette::Window), colours.palette().chromeBackground());
    EXPECT_EQ(panel.palette().color(QPalette::WindowText), colours.palette().primary());
}

TEST(PanelMessage, FillsTheBodyWithItsTextAtTheTopLeading) {
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* message = new PanelMessage;
    // An empty message must fill the panel too, so the size is checked before there is any text to
    // ask for room.
    message->setText(QString());
    layout->addWidget(message);
    panel.resize(360, 500);
    panel.show();
    EXPECT_EQ(message->size(), panel.size());
    message->setText(QStringLiteral("<b>No</b> session"));
    EXPECT_EQ(message->label()->textFormat(), Qt::PlainText);
    // The widget covers the whole body, and the 12 pixel inset belongs to the label inside it.
    EXPECT_EQ(message->label()->pos(), QPoint(12, 12));
}

TEST(ElidedLabel, GivesUpTheChosenEnd) {
    struct Case {
        Qt::TextElideMode mode;
        bool keepsStart;
        bool keepsEnd;
    };
    const QString path = QStringLiteral("folder/sub/deeper/and/deeper/file-name.txt");
    for (const Case& test : {Case{Qt::ElideLeft, false, true}, Case{Qt::ElideMiddle, true, true},
                             Case{Qt::ElideRight, true, false}}) {
        ElidedLabel label(test.mode);
        label.setFullText(path);
        // Half the width of the whole path forces a cut in each mode; eliding in the middle is the
        // one that keeps both ends.
        label.resize(label.fontMetrics().horizontalAdvance(path) / 2, 20);
        label.show();
        SCOPED_TRACE(label.text().toStdString());
        EXPECT_TRUE(label.text().contains(QChar(0x2026)));
        EXPECT_EQ(label.text().startsWith("folder"), test.keepsStart);
        EXPECT_EQ(label.text().endsWith("name.txt"), test.keepsEnd);
        EXPECT_EQ(label.fullText(), path);
        // The size hint must come from the full text. Were it taken from the shortened text, a
        // label cut once could not grow back to show the whole path.
        label.resize(label.sizeHint());
        EXPECT_EQ(label.text(), path);
    }
}

} // namespace
} // namespace ravlen
