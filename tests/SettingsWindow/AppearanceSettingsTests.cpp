// The Appearance page over a real model: what the defaults show, the accent swatches and their ring
// (read back from the painted pixels), the toolbar toggles, the font list of this system, the value
// texts of the sliders and the glass toggle that is never written.

#include "SettingsTestSupport.h"
#include "SettingsWindow/AccentSwatch.h"
#include "SettingsWindow/AppearanceSettings.h"
#include "SettingsWindow/SettingRules.h"
#include "common/CaseTable.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace ravlen {
namespace {

using testing::appearancePage;
using testing::SettingsFixture;
using testing::settleEvents;

// Drives the Appearance page against a real application model and checks both directions: stored
// settings reach the controls, and clicks or keys reach the stored settings. The helpers here find
// controls by name or text and turn what the page shows into plain lists that a test can compare.
// A test opens the page first, then alters settings either through a control or through the model,
// lets pending events run, and reads the other side. Where a test must prove that nothing was
// written, it counts settingsChanged signals instead of comparing values alone.
struct AppearancePage : ::testing::Test, SettingsFixture {
    void openAppearance() {
        open();
        showPage(appearancePage);
    }
    // Edits a copy of the current settings and stores it whole, so fields the edit leaves alone
    // keep their values. This stands for a change made outside the page, and events are settled so
    // that the controls have caught up before the caller reads them.
    void change(const std::function<void(AppSettings&)>& edit) {
        AppSettings settings = model->state().settings();
        edit(settings);
        model->state().setSettings(settings);
        settleEvents();
    }
    // In the order the page lists them.
    std::vector<AccentSwatch*> swatches() const {
        std::vector<AccentSwatch*> ordered;
        // Position in the result equals position in swatchColours(), which is what makes the
        // indices from ringed() meaningful.
        for (const QString& hex : AppearanceSettings::swatchColours())
            ordered.push_back(byName<AccentSwatch>("Accent " + hex));
        return ordered;
    }
    // Matches the exact button text. When none matches, the failure is recorded and null is
    // returned, because ADD_FAILURE does not end the test by itself.
    QPushButton* button(const QString& text) const {
        for (QPushButton* button : view->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // Relies on the page naming each value label after its slider, so "Size" leads to "Size
    // value".
    QString valueText(const QString& slider) const { return byName<QLabel>(slider + " value")->text(); }
    static QStringList items(QComboBox* combo) {
        QStringList texts;
        for (int index = 0; index < combo->count(); ++index)
            texts << combo->itemText(index);
        return texts;
    }
    // The indices of the swatches whose painted top edge is in the ring colour.
    static std::vector<int> ringed(const std::vector<AccentSwatch*>& swatches) {
        std::vector<int> indices;
        // Every swatch must show one of two colours at the sampled point: the ring colour, which
        // adds its index, or its own fill. Anything else fails the test, so a half-drawn or
        // wrongly tinted swatch is not quietly counted as unringed.
        for (int index = 0; index < int(swatches.size()); ++index) {
            // The image is indexed in device pixels, which match widget points at a device pixel
            // ratio of 1.
            const QImage image = swatches[std::size_t(index)]->grab().toImage();
            // Inside the 2-point ring, one point below the top of the circle.
            const QColor pixel = image.pixelColor(AccentSwatch::diameter / 2, 1);
            const RGBColor own = swatches[std::size_t(index)]->colour();
            const QColor fill = QColor::fromRgb(own.red, own.green, own.blue);
            // The ring colour comes from the swatch's own palette, so the check follows whatever
            // palette is in force instead of a fixed colour.
            if (pixel == swatches[std::size_t(index)]->palette().color(QPalette::WindowText))
                indices.push_back(index);
            else
                EXPECT_EQ(pixel, fill) << "swatch " << index;
        }
        return indices;
    }
    std::vector<std::string> toolbarChecked() const {
        std::vector<std::string> checked;
        // Walks the candidates in their own order, so the result lists checked toggles in that
        // order and not in the order of the stored toolbar items.
        for (const AppAction action : AppActions::toolbarCandidates()) {
            QString title = QString::fromStdString(AppActions::title(action));
            // Action titles may carry an ellipsis character, while the toggles are looked up
            // without it.
            title.remove(QChar(0x2026));
            if (toggle(title)->isChecked())
                checked.emplace_back(caseText(action));
        }
        return checked;
    }
};

// Pins the page's view of untouched settings, including the wording and order of the theme lists.
// A change to a default or to a theme's display name has to be made here as well.
TEST_F(AppearancePage, TheDefaultsShowAsTheRecordHoldsThem) {
    openAppearance();
    EXPECT_EQ(byName<QComboBox>("Appearance")->currentText(), "Follow system");
    EXPECT_EQ(byName<QComboBox>("Dark theme")->currentText(), "Rav Graphite");
    EXPECT_EQ(byName<QComboBox>("Light theme")->currentText(), "Rav Daylight");
    EXPECT_EQ(items(byName<QComboBox>("Dark theme")),
              QStringList({"Rav Graphite", "Rav Midnight", "Rav Aurora", "High Contrast Dark"}));
    EXPECT_EQ(items(byName<QComboBox>("Light theme")),
              QStringList({"Rav Daylight", "Rav Paper", "Rav Porcelain", "High Contrast Light"}));
    // With no accent override stored, no swatch may look chosen.
    EXPECT_TRUE(ringed(swatches()).empty());
    EXPECT_EQ(byName<QComboBox>("Surface")->currentText(), "Translucent material");
    EXPECT_TRUE(toggle("Glass material for floating surfaces")->isChecked());
    EXPECT_EQ(byName<QComboBox>("Title bar")->currentText(), "Compact");
    EXPECT_TRUE(toggle("Dynamic accent: one colour per SSH host")->isChecked());
    EXPECT_TRUE(toggle("Ambient accent light")->isChecked());
    EXPECT_EQ(byName<QComboBox>("Animations")->currentText(), "Follow system (reduced animation)");
    EXPECT_TRUE(toggle("Signal when a command ends")->isChecked());
    EXPECT_EQ(toolbarChecked(),
              (std::vector<std::string>{"splitRight", "splitDown", "commandPalette", "toggleAssistant"}));
    EXPECT_EQ(byName<QComboBox>("Font")->currentText(), "Monospace");
    EXPECT_EQ(valueText("Size"), "13 pt");
    EXPECT_EQ(byName<QComboBox>("Cursor")->currentText(), "Block");
    EXPECT_TRUE(toggle("Blinking cursor")->isChecked());
    // Compared with the slider's own maximum, so this line holds whatever range the slider uses;
    // the text below ties that end to 100%.
    QSlider* opacity = byName<QSlider>("Opacity");
    EXPECT_EQ(opacity->value(), opacity->maximum());
    EXPECT_EQ(valueText("Opacity"), "100%");
    EXPECT_FALSE(toggle("Blur what is behind translucent windows")->isChecked());
    EXPECT_FALSE(toggle("Use the GPU renderer (experimental)")->isChecked());
}

TEST_F(AppearancePage, ASwatchStoresItsColourAndAloneWearsTheRing) {
    openAppearance();
    const std::vector<AccentSwatch*> all = swatches();
    // Has to stop the test on a mismatch, since the lines below index the third swatch.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[2]->accessibleName(), "Accent #8B6CFF");

    QTest::mouseClick(all[2], Qt::LeftButton);
    settleEvents();
    EXPECT_EQ(model->state().settings().accentOverride, (RGBColor{0x8B, 0x6C, 0xFF}));
    // The whole list is compared, so a ring left on a second swatch would fail too.
    EXPECT_EQ(ringed(all), std::vector<int>{2});

    QTest::mouseClick(button("Theme default"), Qt::LeftButton);
    settleEvents();
    // Going back to the theme's accent empties the optional and does not store the theme's colour
    // as an override.
    EXPECT_EQ(model->state().settings().accentOverride, std::nullopt);
    EXPECT_TRUE(ringed(all).empty());

    // A colour stored elsewhere that is none of the six rings nothing.
    change([](AppSettings& settings) { settings.accentOverride = RGBColor{0x8B, 0x6C, 0xFE}; });
    // The stored blue part is 0xFE where the third swatch has 0xFF, so one step in one channel is
    // enough to lose the ring: the match is exact, not nearest.
    EXPECT_TRUE(ringed(all).empty());
}

// Switching an item on places it by a fixed order, not by when it was clicked: Split Right returns
// to the front after being switched off and on. Switching one off takes out that entry alone and
// leaves the rest as stored, even an unknown name such as "bogus".
TEST_F(AppearancePage, ToolbarTogglesGoThroughTheModelsOrderAndResetLeavesTheDefaults) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::pair<QString, bool>> clicks; // toggle, wanted state
        std::vector<std::string> after;
    };
    const std::vector<std::string> defaults = AppSettings::defaultToolbarItems();
    const Case cases[] = {
        {"find joins at its place",
         defaults,
         {{"Find", true}},
         {"splitRight", "splitDown", "commandPalette", "toggleAssistant", "find"}},
        {"split right off and on comes back in front",
         defaults,
         {{"Split Right", false}, {"Split Right", true}},
         defaults},
        {"off removes only that entry",
         {"find", "splitDown", "bogus", "newWindow"},
         {{"Split Down", false}},
         {"find", "bogus", "newWindow"}},
    };
    test::forEachCase(cases, [this](const Case& item) {
        // Clears what the previous case saved before the page is opened again, so the cases do not
        // depend on their order.
        std::filesystem::remove_all(data());
        openAppearance();
        change([&](AppSettings& settings) { settings.toolbarItems = item.before; });
        for (const auto& [title, on] : item.clicks) {
            QCheckBox* box = toggle(title);
            // A click only flips the box, so it must start in the opposite state for the click to
            // give the wanted one. A failed ASSERT here leaves only the lambda for this case.
            ASSERT_NE(box->isChecked(), on);
            box->click();
            settleEvents();
        }
        EXPECT_EQ(model->state().settings().toolbarItems, item.after);
        // Compares resolved actions with ticked toggles, because the length of the stored list
        // would also count "bogus".
        EXPECT_EQ(model->state().toolbarActions().size(), toolbarChecked().size());
    });

    // Starts from an unknown name and a doubled one, so a reset that merely added missing items or
    // dropped some would not give the defaults.
    change([](AppSettings& settings) { settings.toolbarItems = {"bogus", "find", "find", "newWindow"}; });
    button("Reset Toolbar")->click();
    settleEvents();
    EXPECT_EQ(model->state().settings().toolbarItems, defaults);
    EXPECT_EQ(toolbarChecked(), defaults);
}

TEST_F(AppearancePage, FontsComeFromThisSystemAndAnUnlistedNameStaysStoredUnmarked) {
    AppSettings stored;
    stored.fontName = "SF Mono";
    // The file must be written before open(), so that the name arrives by loading and not by a
    // later change.
    saveSettingsFile(stored);
    open();
    QComboBox* fonts = byName<QComboBox>("Font");
    // The font list is filled when the page is first shown; until then it holds just the one
    // generic entry.
    EXPECT_EQ(items(fonts), QStringList({"Monospace"})) << "before the page first shows";
    // Taken after loading, because reading the file can replace the stored name. Which of the two
    // outcomes below applies depends on this value.
    const AppSettings before = model->state().settings();
    QSignalSpy assignments(&model->state(), &AppState::settingsChanged);

    showPage(appearancePage);
    const QStringList offered = items(fonts);
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.front(), "Monospace");
    // Needs DejaVu Sans Mono installed on the machine running the tests. Its proportional sibling
    // DejaVu Sans must be left out, which shows that the list is filtered to fixed-width fonts.
    EXPECT_TRUE(offered.contains("DejaVu Sans Mono")) << offered.join(", ").toStdString();
    EXPECT_FALSE(offered.contains("DejaVu Sans"));
    if (before.fontName == "SF Mono") {
        EXPECT_EQ(fonts->currentIndex(), -1);
    } else {
        // The settings file reads the other platform's name as the system's monospaced font.
        EXPECT_EQ(fonts->currentText(), "Monospace");
    }

    change([](AppSettings& settings) { settings.fontName = "SF Mono"; });
    // Counted after the deliberate change, so only a write caused by leaving and showing the page
    // again could raise it.
    const int changesSoFar = int(assignments.count());
    showPage(0);
    showPage(appearancePage);
    // Index -1 means no entry is selected: the unlisted name is neither added to the list nor
    // replaced by a listed one.
    EXPECT_EQ(fonts->currentIndex(), -1);
    EXPECT_EQ(model->state().settings().fontName, "SF Mono");
    EXPECT_EQ(assignments.count(), changesSoFar) << "showing the page wrote nothing back";
}

TEST_F(AppearancePage, ValueTextsTruncateTheWholePartAfterAllowingForBinaryRounding) {
    struct Case {
        double value;
        bool opacity;
        const char* text;
    };
    // In binary floating point 0.57 * 100 comes out just under 57 and 0.29 * 100 just under 29, so
    // plain truncation would show 56% and 28%. Rounding to the nearest would be wrong as well:
    // 0.579 has to stay 57% and 13.9 has to stay 13 pt.
    const Case cases[] = {
        {13.9, false, "13 pt"}, {72, false, "72 pt"}, {6, false, "6 pt"},
        {0.3, true, "30%"},     {0.42, true, "42%"},  {0.57, true, "57%"},
        {0.579, true, "57%"},   {0.29, true, "29%"},  {1.0, true, "100%"},
    };
    openAppearance();
    test::forEachCase(cases, [this](const Case& item) {
        SCOPED_TRACE(item.value);
        change([&](AppSettings& settings) {
            (item.opacity ? settings.backgroundOpacity : settings.fontSize) = item.value;
        });
        EXPECT_EQ(valueText(item.opacity ? "Opacity" : "Size"), item.text);
    });
}

TEST_F(AppearancePage, SlidersStoreWholeSizesAndThousandthsOfOpacityAsTheyMove) {
    openAppearance();
    QSlider* size = byName<QSlider>("Size");
    // The sizes run from 6 to 72, one slider step per point, hence 66 steps.
    EXPECT_EQ(size->maximum() - size->minimum(), 66);
    size->setValue(size->maximum());
    // Read without settling events, so the slider has to write to the model while setValue is
    // still running. The same holds for the opacity checks below; only the label text is read
    // after settling.
    EXPECT_EQ(model->state().settings().fontSize, 72);
    QTest::keyClick(size, Qt::Key_Home);
    EXPECT_EQ(model->state().settings().fontSize, 6);

    QSlider* opacity = byName<QSlider>("Opacity");
    QSignalSpy assignments(&model->state(), &AppState::settingsChanged);
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(opacity, Qt::Key_Left);
    EXPECT_EQ(assignments.count(), 3) << "every position on the way is written";
    // One step is a thousandth, so three steps down from 1.0 give 0.997.
    EXPECT_EQ(model->state().settings().backgroundOpacity, 0.997);
    // Positions count thousandths above the lowest opacity of 0.3: 270 gives 0.3 + 0.270 = 0.57.
    // The exact comparison means the stored double must equal the literal, with no rounding
    // residue.
    opacity->setValue(270);
    EXPECT_EQ(model->state().settings().backgroundOpacity, 0.57);
    settleEvents();
    EXPECT_EQ(valueText("Opacity"), "57%");
    QTest::keyClick(opacity, Qt::Key_Home);
    EXPECT_EQ(model->state().settings().backgroundOpacity, 0.3);
}

TEST_F(AppearancePage, TheGlassToggleShowsTheStoredValueAndIsNeverWritten) {
    // Both values are tried, since a toggle stuck on or off would pass with one of them.
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        std::filesystem::remove_all(data());
        openAppearance();
        change([&](AppSettings& settings) { settings.useLiquidGlass = stored; });
        QCheckBox* glass = toggle("Glass material for floating surfaces");
        EXPECT_FALSE(glass->isEnabled());
        EXPECT_EQ(glass->isChecked(), stored);
        // Created after the stored value is set, so the expected count is zero.
        QSignalSpy assignments(&model->state(), &AppState::settingsChanged);
        // Mouse and keyboard are the two ways a user could flip a checkbox, and a disabled one
        // must ignore both.
        QTest::mouseClick(glass, Qt::LeftButton);
        QTest::keyClick(glass, Qt::Key_Space);
        settleEvents();
        EXPECT_EQ(assignments.count(), 0);
        EXPECT_EQ(model->state().settings().useLiquidGlass, stored);
    }
    // The row says in plain words why it has no effect here.
    QStringList notes;
    for (const QLabel* label : view->findChildren<QLabel*>())
        notes << label->text();
    EXPECT_TRUE(notes.contains("This desktop offers no glass material to applications, so floating surfaces "
                               "use the standard materials."));
}

// "rav-paper" exists but is a light theme, and the other id names no theme at all. Both leave the
// list without a selection, and showing the page again must not store a replacement.
TEST_F(AppearancePage, AThemeIdOfTheWrongKindShowsNoOptionAndStaysStored) {
    openAppearance();
    // Watches from before the change, so that one change is the expected count; a second signal
    // would mean the page wrote something back.
    QSignalSpy assignments(&model->state(), &AppState::settingsChanged);
    change([](AppSettings& settings) {
        settings.darkThemeID = "rav-paper";
        settings.lightThemeID = "no-such-theme";
    });
    showPage(0);
    showPage(appearancePage);
    EXPECT_EQ(byName<QComboBox>("Dark theme")->currentIndex(), -1);
    EXPECT_EQ(byName<QComboBox>("Light theme")->currentIndex(), -1);
    EXPECT_EQ(assignments.count(), 1) << "only the change made here";
    EXPECT_EQ(model->state().settings().darkThemeID, "rav-paper");
}

} // namespace
} // namespace ravlen
