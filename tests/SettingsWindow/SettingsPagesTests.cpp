// The General, Shell and Safety & Privacy pages over a real model: every control writes its one field
// at once, nothing is written back while syncing, shells come from the shells file each time the page
// shows, and the delete button removes exactly the saved layout and the history.

#include "AppCore/QuickTerminal.h"
#include "SettingsTestSupport.h"
#include "SettingsWindow/ChordField.h"
#include "SettingsWindow/GeneralSettings.h"
#include "SettingsWindow/SafetySettings.h"
#include "SettingsWindow/ShellSettings.h"
#include "common/CaseTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <sys/stat.h>

namespace ravlen {
namespace {

using testing::fileText;
using testing::SettingsFixture;
using testing::settleEvents;

using testing::appearancePage;
using testing::generalPage;
using testing::safetyPage;
using testing::shellPage;

// Drives the real settings window through clicks and key presses, then compares three results: the
// settings record in the model, the settings file on disk and the number of settingsChanged
// signals. The environment, the model and the view come from SettingsFixture and are shared by the
// helpers here. A test puts its files and notifier in place before it opens the window, since the
// model takes them from the environment. Tests that open the window repeatedly release the view
// before the model it works on, and those that need fresh settings also clear the data folder.
struct SettingsPages : ::testing::Test, SettingsFixture {
    // A shells file naming one executable shell of the test's own.
    std::string shellsFixture() {
        // The local name hides the fixture's member of the same name even inside its own
        // initializer, so this-> is required here.
        const auto folder = std::filesystem::path(this->folder.path()) / "shells";
        std::filesystem::create_directories(folder);
        fixtureShell = (folder / "fixture-sh").string();
        // The shell has to exist and be executable before the list is read, because the page
        // leaves out entries that are not executable.
        writeExecutable(fixtureShell);
        const std::string file = (folder / "shells").string();
        writeFile(file, fixtureShell + "\n");
        return file;
    }
    static void writeExecutable(const std::string& path) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the mode changes. An explicit chmod is needed because a newly created file gets no
        // execute permission from the stream.
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), 0755);
    }
    // Moves a picker one option down, as the keyboard does.
    static void pickNext(QComboBox* combo) { QTest::keyClick(combo, Qt::Key_Down); }

    // Empty until shellsFixture runs. Each call sets the same path again, as the folder does not
    // change within a test.
    std::string fixtureShell;
};

// One control and the change it should cause. `act` works the control as a user would, and
// `change` makes the same edit on a copy of the settings taken beforehand. `change` runs after
// `act` and receives the test object, so it can read an expected value from the page when that
// value cannot be written down in the table.
struct WriteCase {
    const char* name;
    int page;
    std::function<void(SettingsPages&)> act;
    std::function<void(AppSettings&, const SettingsPages&)> change;
};

TEST_F(SettingsPages, EveryControlWritesItsOneFieldAtOnce) {
    // The expected values rely on the defaults, because each case starts with an empty data
    // folder. A toggle row expects the opposite of its default, and a picker row expects the
    // option after the default one: the bell starts at Visual, so one key press gives Both.
    // Changing a default or the order of options therefore means changing the matching row.
    const WriteCase cases[] = {
        {"new windows open on", generalPage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("New windows open on")); },
         [](AppSettings& settings, const SettingsPages&) {
             settings.newWindowScreen = NewWindowScreen::main;
         }},
        {"restore", generalPage,
         [](SettingsPages& page) { page.toggle("Restore windows, tabs and panes at launch")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.restoreWorkspaceOnLaunch = false; }},
        {"sidebar", generalPage,
         [](SettingsPages& page) { page.toggle("Show sidebar in new windows")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.showSidebar = true; }},
        {"status bar", generalPage, [](SettingsPages& page) { page.toggle("Show status bar")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.showStatusBar = false; }},
        {"pane headers", generalPage, [](SettingsPages& page) { page.toggle("Show pane headers")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.showPaneHeaders = false; }},
        {"global shortcut", generalPage,
         [](SettingsPages& page) { page.toggle("Enable the global shortcut")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.quickTerminalEnabled = true; }},
        {"shortcut", generalPage,
         [](SettingsPages& page) {
             // Selecting everything first makes the typed text replace the current chord instead
             // of being added to it. Return then commits the text. Since the test allows one
             // assignment in total, the unfinished chords on the way, such as "ctrl+s", must not
             // be stored.
             QLineEdit* edit = page.view->findChild<ChordField*>()->edit();
             edit->selectAll();
             QTest::keyClicks(edit, "ctrl+shift+k");
             QTest::keyClick(edit, Qt::Key_Return);
         },
         [](AppSettings& settings, const SettingsPages&) {
             settings.quickTerminalShortcut = KeyChord{"k", KeyModifiers::control | KeyModifiers::shift};
         }},
        {"height", generalPage,
         [](SettingsPages& page) { QTest::keyClick(page.byName<QSlider>("Height"), Qt::Key_Right); },
         [](AppSettings& settings, const SettingsPages&) {
             // The slider counts thousandths of the span from 0.2 to 1.0. It starts at 275, which
             // is 0.42, and one press of Right moves it to 276: 0.2 + 0.8 * 276 / 1000 = 0.4208.
             settings.quickTerminalHeightFraction = 0.2 + 0.8 * 276 / 1000;
         }},
        {"notifications", generalPage,
         [](SettingsPages& page) {
             page.toggle("Notify when a long command finishes or an SSH session ends")->click();
         },
         [](AppSettings& settings, const SettingsPages&) { settings.notifyOnLongCommand = true; }},
        {"long command seconds", generalPage,
         [](SettingsPages& page) { page.stepper("Long means at least")->upButton()->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.longCommandSeconds = 25; }},
        {"appearance", appearancePage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Appearance")); },
         [](AppSettings& settings, const SettingsPages&) { settings.appearance = AppearanceMode::dark; }},
        {"dark theme", appearancePage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Dark theme")); },
         [](AppSettings& settings, const SettingsPages&) { settings.darkThemeID = "rav-midnight"; }},
        {"light theme", appearancePage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Light theme")); },
         [](AppSettings& settings, const SettingsPages&) { settings.lightThemeID = "rav-paper"; }},
        {"surface", appearancePage, [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Surface")); },
         [](AppSettings& settings, const SettingsPages&) {
             settings.chromeMaterial = ChromeMaterial::solid;
         }},
        {"title bar", appearancePage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Title bar")); },
         [](AppSettings& settings, const SettingsPages&) { settings.density = ChromeDensity::expanded; }},
        {"dynamic accent", appearancePage,
         [](SettingsPages& page) { page.toggle("Dynamic accent: one colour per SSH host")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.dynamicAccent = false; }},
        {"ambient light", appearancePage,
         [](SettingsPages& page) { page.toggle("Ambient accent light")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.ambientGradient = false; }},
        {"animations", appearancePage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Animations")); },
         [](AppSettings& settings, const SettingsPages&) { settings.motion = MotionPreference::reduced; }},
        {"completion signal", appearancePage,
         [](SettingsPages& page) { page.toggle("Signal when a command ends")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.completionFeedback = false; }},
        {"font", appearancePage, [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Font")); },
         [](AppSettings& settings, const SettingsPages& page) {
             // The expected name is read from the picker itself, so the table does not depend on a
             // particular font. Index 1 is where one press of Down lands from the first option.
             settings.fontName = page.byName<QComboBox>("Font")->itemText(1).toStdString();
         }},
        {"size", appearancePage,
         [](SettingsPages& page) { QTest::keyClick(page.byName<QSlider>("Size"), Qt::Key_Right); },
         [](AppSettings& settings, const SettingsPages&) { settings.fontSize = 14; }},
        {"cursor", appearancePage, [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Cursor")); },
         [](AppSettings& settings, const SettingsPages&) { settings.cursorShape = CursorShape::underline; }},
        {"blink", appearancePage, [](SettingsPages& page) { page.toggle("Blinking cursor")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.cursorBlink = false; }},
        {"opacity", appearancePage,
         [](SettingsPages& page) { QTest::keyClick(page.byName<QSlider>("Opacity"), Qt::Key_Left); },
         [](AppSettings& settings, const SettingsPages&) { settings.backgroundOpacity = 0.999; }},
        {"blur", appearancePage,
         [](SettingsPages& page) { page.toggle("Blur what is behind translucent windows")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.backgroundBlur = true; }},
        {"gpu renderer", appearancePage,
         [](SettingsPages& page) { page.toggle("Use the GPU renderer (experimental)")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.useMetalRenderer = true; }},
        {"shell", shellPage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Shell for new sessions")); },
         [](AppSettings& settings, const SettingsPages& page) {
             // The option after the account default: the first listed shell.
             settings.shellPath = page.view->findChild<ShellSettings*>()->shellValues().at(1);
         }},
        {"login shell", shellPage,
         [](SettingsPages& page) { page.toggle("Start as a login shell")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.loginShell = false; }},
        {"start directory", shellPage,
         [](SettingsPages& page) {
             // One key is enough, because this field stores its text without waiting for Return,
             // and the test accepts just one assignment. A space also shows that the text is
             // stored untrimmed and that a blank is not taken for an empty field, which would
             // store no directory.
             QTest::keyClicks(page.byName<QLineEdit>("Start in directory (empty = home)"), " ");
         },
         [](AppSettings& settings, const SettingsPages&) { settings.startupDirectory = " "; }},
        {"inherit directory", shellPage,
         [](SettingsPages& page) {
             page.toggle("New tabs and splits start in the current directory")->click();
         },
         [](AppSettings& settings, const SettingsPages&) { settings.newPaneInheritsDirectory = false; }},
        {"startup command", shellPage,
         [](SettingsPages& page) {
             // A single letter again keeps the count at one assignment, as the command is stored
             // while it is being typed.
             QTest::keyClicks(page.byName<QLineEdit>("Command to run in new local shells (optional)"), "l");
         },
         [](AppSettings& settings, const SettingsPages&) { settings.startupCommand = "l"; }},
        {"scrollback", shellPage,
         [](SettingsPages& page) { page.stepper("Scrollback:")->downButton()->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.scrollbackLines = 15000; }},
        {"alt as meta", shellPage, [](SettingsPages& page) { page.toggle("Alt key acts as Meta")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.optionAsMeta = false; }},
        {"mouse", shellPage, [](SettingsPages& page) { page.toggle("Let programs use the mouse")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.mouseReporting = false; }},
        {"bell", shellPage, [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Bell")); },
         [](AppSettings& settings, const SettingsPages&) { settings.bell = BellMode::both; }},
        {"paste", safetyPage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Ask before pasting")); },
         [](AppSettings& settings, const SettingsPages&) {
             settings.pasteConfirmation = PasteConfirmation::always;
         }},
        {"clipboard write", safetyPage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Programs may write the clipboard")); },
         [](AppSettings& settings, const SettingsPages&) {
             settings.clipboardWrite = ClipboardAccess::allow;
         }},
        {"clipboard read", safetyPage,
         [](SettingsPages& page) { pickNext(page.byName<QComboBox>("Programs may read the clipboard")); },
         [](AppSettings& settings, const SettingsPages&) {
             // This picker has two options, and both deny and ask are shown as Never. One press of
             // Down therefore reaches Always, which stores allow, from either stored value.
             settings.clipboardRead = ClipboardAccess::allow;
         }},
        {"confirm close", safetyPage,
         [](SettingsPages& page) {
             page.toggle("Confirm before closing a session that is running something")->click();
         },
         [](AppSettings& settings, const SettingsPages&) { settings.confirmCloseRunning = false; }},
        {"confirm quit", safetyPage,
         [](SettingsPages& page) { page.toggle("Confirm before quitting with running sessions")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.confirmQuitRunning = false; }},
        {"private mode", safetyPage, [](SettingsPages& page) { page.toggle("Private mode")->click(); },
         [](AppSettings& settings, const SettingsPages&) { settings.privateMode = true; }},
        {"history", safetyPage,
         [](SettingsPages& page) {
             page.toggle("Keep a history of commands run from snippets and the assistant")->click();
         },
         [](AppSettings& settings, const SettingsPages&) { settings.recordHistory = true; }},
    };
    // Each case gets its own model and window, so a change made by one row cannot reach the next.
    test::forEachCase(cases, [this](const WriteCase& item) {
        // Clearing the folder before opening keeps the model from loading what the previous case
        // saved.
        std::filesystem::remove_all(data());
        // The shell row needs at least one shell after the account default, so the window is
        // opened with a shells file that has a known executable in it.
        open(shellsFixture());
        showPage(item.page);
        // The record, the file text and the spy are all taken after the page is shown. Whatever
        // happens during opening is therefore left out, and the spy counts just the action below.
        const AppSettings before = model->state().settings();
        const std::string fileBefore = fileText(environment.locations.settings());
        QSignalSpy assignments(&model->state(), &AppState::settingsChanged);

        item.act(*this);

        // The expected record is the earlier one with a single field changed. Comparing whole
        // records catches a control that writes the right field but disturbs another one too.
        AppSettings expected = before;
        item.change(expected, *this);
        // Two signals would mean that the control stored its value twice, for example once for the
        // user's action and once more while the page followed the model.
        EXPECT_EQ(assignments.count(), 1);
        EXPECT_EQ(model->state().settings(), expected);
        EXPECT_NE(fileText(environment.locations.settings()), fileBefore);
        // The load result wraps an optional record: value() gives the optional, and the star in
        // the comparison below gives the settings. The assertion comes first because an empty
        // optional must not be dereferenced. Loading through the store also proves that the file
        // can be read back, which a changed file text alone does not.
        const auto stored = model->state().stores().settings.load();
        ASSERT_TRUE(stored.value());
        EXPECT_EQ(*stored.value(), expected);
        // The view goes first, because it was built on the model and must not outlive it.
        view.reset();
        model.reset();
    });
}

TEST_F(SettingsPages, OpensOnGeneralWithTheTabsInOrder) {
    open();
    // The tab texts below are read by fixed index, so a wrong count ends the test here.
    ASSERT_EQ(view->count(), 6);
    EXPECT_EQ(view->currentIndex(), generalPage);
    EXPECT_EQ(view->tabText(0), "General");
    EXPECT_EQ(view->tabText(1), "Appearance");
    EXPECT_EQ(view->tabText(2), "Shell");
    EXPECT_EQ(view->tabText(3), "Safety && Privacy") << "shown as one ampersand";
    EXPECT_EQ(view->tabText(4), "Shortcuts");
    EXPECT_EQ(view->tabText(5), "Intelligence");
    for (int index = 0; index < view->count(); ++index) {
        EXPECT_FALSE(view->tabIcon(index).isNull()) << index;
        // Every tab whole within the window (no scroll arrows hide a page), with room for its symbol
        // and its whole name.
        const QRect tab = view->tabBar()->tabRect(index);
        // The tab's right edge is measured in the tab bar's own coordinates and compared with the
        // width of the whole window.
        EXPECT_LE(tab.right(), view->width()) << index;
        // Qt draws a doubled ampersand as one, so the name is reduced to what is drawn before it
        // is measured. Otherwise "Safety && Privacy" would ask for more width than it needs.
        const QString name = view->tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&"));
        EXPECT_GE(tab.width(),
                  view->tabBar()->fontMetrics().horizontalAdvance(name) + view->iconSize().width())
            << index;
    }
    // The size is exact, so adding a tab or lengthening a name must still fit within 640 pixels.
    EXPECT_EQ(view->size(), QSize(640, 520));
}

// Every text a page shows or speaks: labels, section titles, buttons and check boxes, picker options,
// fields with their placeholders, steppers, and every widget's tool tip, status tip, "What's This?" text
// and accessible name and description.
QStringList shownTexts(const QWidget& root) {
    QStringList texts;
    // The search goes through all levels below the root, and it includes hidden widgets, so notes
    // that are not visible at the moment are checked too. The root itself is not part of the
    // result.
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        texts << widget->toolTip() << widget->statusTip() << widget->whatsThis() << widget->accessibleName()
              << widget->accessibleDescription();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << group->title();
        // The base class covers push buttons, tool buttons and check boxes in one step.
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            texts << field->text() << field->placeholderText();
        if (const auto* editor = qobject_cast<const QPlainTextEdit*>(widget))
            texts << editor->toPlainText() << editor->placeholderText();
        if (const auto* editor = qobject_cast<const QTextEdit*>(widget))
            texts << editor->toPlainText() << editor->placeholderText();
        // A spin box's text includes its prefix and suffix. Its inner line edit is also found as a
        // child, so the same text can be listed twice, which does no harm to a search for
        // forbidden words.
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
            texts << spin->text() << spin->specialValueText();
        if (const auto* stepper = qobject_cast<const Stepper*>(widget))
            texts << stepper->label();
        // The options live in the picker's model and not in child widgets, so they have to be read
        // item by item, along with their tool tips.
        if (const auto* picker = qobject_cast<const QComboBox*>(widget)) {
            texts << picker->placeholderText();
            for (int index = 0; index < picker->count(); ++index)
                texts << picker->itemText(index) << picker->itemData(index, Qt::ToolTipRole).toString();
        }
    }
    // A null QString compares equal to an empty one, so this removes both kinds. The caller can
    // then count the remaining entries as real texts.
    texts.removeAll(QString());
    return texts;
}

TEST_F(SettingsPages, NoPageNamesAnotherSystemsKeysMaterialsOrServices) {
    open();
    // The words match whole and with their exact case: "Option" is found, but "Options" and
    // "optional" are not. The key symbols stand outside the word boundaries because they are not
    // word characters, and a boundary beside them would fail to match when they stand alone.
    const QRegularExpression foreign(QStringLiteral(
        "\\b(Mac|macOS|Keychain|Finder|Dock|Option|Cmd|cmd|opt|Command key|Liquid Glass|Reduce Motion|"
        "System Settings|Metal|CoreGraphics|SF Mono|SF "
        "Symbols|NSWindow|AppKit)\\b|[\u2318\u2325\u2303\u21E7\u21A9]"));
    // Tab names and their help texts belong to the tab widget and not to the pages, so collecting
    // from the pages would miss them.
    QStringList windowTexts;
    for (int page = 0; page < view->count(); ++page)
        windowTexts << view->tabText(page) << view->tabToolTip(page) << view->tabWhatsThis(page);
    for (const QString& text : windowTexts)
        EXPECT_FALSE(foreign.match(text).hasMatch()) << text.toStdString();
    for (int page = 0; page < view->count(); ++page) {
        // The page is shown before its texts are collected, because some content, such as the list
        // of shells, is read when the page appears.
        showPage(page);
        SCOPED_TRACE(view->tabText(page).toStdString());
        const QStringList texts = shownTexts(*view->widget(page));
        // Without a minimum count, a page that yielded no texts would pass the loop below without
        // being checked.
        EXPECT_GT(texts.size(), 3);
        for (const QString& text : texts)
            EXPECT_FALSE(foreign.match(text).hasMatch()) << text.toStdString();
    }
}

TEST_F(SettingsPages, DefaultsShowAsTheRecordHoldsThem) {
    open();
    EXPECT_EQ(byName<QComboBox>("New windows open on")->currentText(), "The display of the active window");
    EXPECT_TRUE(toggle("Restore windows, tabs and panes at launch")->isChecked());
    EXPECT_FALSE(toggle("Show sidebar in new windows")->isChecked());
    EXPECT_FALSE(toggle("Enable the global shortcut")->isChecked());
    // The edit field holds the typed form of the chord, while the label beside it shows the form
    // for reading, such as "Ctrl+Shift+J".
    EXPECT_EQ(view->findChild<ChordField*>()->edit()->text(), "ctrl+alt+`");
    // Position 275 stands for a height of 0.42, as 0.2 + 0.8 * 275 / 1000 = 0.42.
    EXPECT_EQ(byName<QSlider>("Height")->value(), 275);
    // The stepper is looked up by the start of its label, because the rest contains the current
    // value and changes with it.
    EXPECT_EQ(stepper("Long means")->label(), "Long means at least 20 s");
    EXPECT_FALSE(toggle("Notify when a long command finishes or an SSH session ends")->isChecked());
    showPage(shellPage);
    EXPECT_EQ(stepper("Scrollback:")->label(), "Scrollback: 20000 lines");
    EXPECT_EQ(byName<QComboBox>("Bell")->currentText(), "Visual");
    // Just the beginning is compared, since the shell named in the brackets depends on the account
    // that runs the test.
    EXPECT_TRUE(byName<QComboBox>("Shell for new sessions")->currentText().startsWith("Account default ("));
}

TEST_F(SettingsPages, StoredValuesOutsideTheControlsShowAsTheyAreAndAreNeverWrittenBack) {
    // One value lies below the minimum of 5 and the other above the maximum of 3600, so both ends
    // of the range are covered.
    for (std::int64_t seconds : {std::int64_t(1), std::int64_t(86400)}) {
        SCOPED_TRACE(seconds);
        std::filesystem::remove_all(data());
        AppSettings stored;
        stored.longCommandSeconds = seconds;
        // Three more values that the controls cannot produce or show exactly: a line count between
        // two steps, a shell missing from the list, and an access mode the reading picker does not
        // offer.
        stored.scrollbackLines = 12345;
        stored.shellPath = "/no/such/shell";
        stored.clipboardRead = ClipboardAccess::ask;
        // The file has to be in place before the window opens, because the model loads its
        // settings from there.
        saveSettingsFile(stored);
        const std::string fileBefore = fileText(environment.locations.settings());

        open();
        QSignalSpy assignments(&model->state(), &AppState::settingsChanged);
        // Visiting each page gives every control the chance to take its value from the model. A
        // control that reported this as a user's change would raise the signal count or alter the
        // file.
        for (int page = 0; page < view->count(); ++page)
            showPage(page);
        showPage(generalPage);

        EXPECT_EQ(stepper("Long means")->label(), QString("Long means at least %1 s").arg(seconds));
        EXPECT_EQ(stepper("Scrollback:")->label(), "Scrollback: 12345 lines");
        // A shell that is not listed leaves the picker without a selection. Choosing the first
        // option instead would misreport the stored path as the account default.
        EXPECT_EQ(byName<QComboBox>("Shell for new sessions")->currentIndex(), -1);
        EXPECT_EQ(byName<QComboBox>("Programs may read the clipboard")->currentText(), "Never");
        EXPECT_EQ(assignments.count(), 0);
        // The picker shows Never, yet the record must still hold ask. The conversion is for
        // display and must not reach the stored settings.
        EXPECT_EQ(model->state().settings(), stored);
        EXPECT_EQ(fileText(environment.locations.settings()), fileBefore);

        // A step past the bound does nothing; one inside the bound clamps.
        stepper("Long means")->downButton()->click();
        stepper("Long means")->upButton()->click();
        // From 1, the step down is refused and the step up gives 6. From 86400, the step down
        // gives 86395, which is clamped to 3600, and the step up is then refused at the maximum.
        // Clicking down and then up therefore tests a refusal and a change in both rounds.
        EXPECT_EQ(model->state().settings().longCommandSeconds, seconds == 1 ? 6 : 3600);
        view.reset();
        model.reset();
    }
}

TEST_F(SettingsPages, ASettingChangedThroughTheModelMovesItsControlWithoutAWriteBack) {
    open();
    showPage(shellPage);
    QSignalSpy assignments(&model->state(), &AppState::settingsChanged);
    // The edits are made on a copy and handed over in one call, so four changed fields still count
    // as one assignment.
    AppSettings settings = model->state().settings();
    settings.optionAsMeta = false;
    settings.bell = BellMode::sound;
    // 777 is not a multiple of the 5000-line step, so the label shows that the stepper takes the
    // value unrounded.
    settings.scrollbackLines = 777;
    settings.quickTerminalShortcut = KeyChord{"j", KeyModifiers::control | KeyModifiers::shift};
    model->state().setSettings(settings);
    settleEvents();
    EXPECT_FALSE(toggle("Alt key acts as Meta")->isChecked());
    EXPECT_EQ(byName<QComboBox>("Bell")->currentText(), "Sound");
    EXPECT_EQ(stepper("Scrollback:")->label(), "Scrollback: 777 lines");
    EXPECT_EQ(view->findChild<ChordField*>()->symbolLabel()->text(), "Ctrl+Shift+J");
    // The one signal comes from setSettings above. A control that wrote its new value back after
    // being moved would add another.
    EXPECT_EQ(assignments.count(), 1);
    EXPECT_EQ(model->state().settings(), settings);
}

TEST_F(SettingsPages, ShellsComeFromTheShellsFileInOrderEachTimeThePageShows) {
    const auto folder = std::filesystem::path(this->folder.path()) / "shells";
    std::filesystem::create_directories(folder);
    const std::string first = (folder / "first").string();
    const std::string linked = (folder / "linked").string();
    const std::string plain = (folder / "plain").string();
    const std::string second = (folder / "second").string();
    const std::string later = (folder / "later").string();
    writeExecutable(first);
    writeExecutable(second);
    std::filesystem::create_symlink(first, linked);
    writeFile(plain, "not a program\n");
    const std::string shellsFile = (folder / "shells").string();
    // The order matters. The link stands before the file it points to, so the link is the entry
    // that stays and the target is dropped as its duplicate. The comment line and the file without
    // execute permission test what the reader has to skip.
    writeFile(shellsFile, "# shells\n" + second + "\n" + linked + "\n" + plain + "\n" + first + "\n");

    open(shellsFile);
    showPage(shellPage);
    auto* page = view->findChild<ShellSettings*>();
    // Gives the position of a path in the page's list, or -1 if it is absent. The list is fetched
    // again on each call, so the same helper sees the new contents after the page has been
    // reloaded.
    auto listed = [page](const std::string& path) {
        const auto& values = page->shellValues();
        const auto found = std::find(values.begin(), values.end(), path);
        return found == values.end() ? -1 : int(found - values.begin());
    };
    // The empty path in front is the account default, which is why listed shells have positions
    // above 0. The checks compare positions with each other, so further entries in between would
    // not break them.
    EXPECT_EQ(page->shellValues().front(), "");
    EXPECT_GT(listed(second), 0);
    EXPECT_GT(listed(linked), listed(second)) << "the first listed path of a file stays";
    EXPECT_EQ(listed(first), -1) << "the symlinked duplicate is dropped";
    EXPECT_EQ(listed(plain), -1) << "a file that is not executable is left out";
    // The picker's items and shellValues share one order, so an index from one can be used in the
    // other. The text is the file name, a dash and the full path.
    EXPECT_EQ(page->shellPicker()->itemText(listed(second)),
              QString::fromStdString("second \u2014 " + second));

    writeExecutable(later);
    // The file changes while the Shell page is in front. Leaving the page does not read it again,
    // so the new shell is still absent on General and appears when Shell is shown the next time.
    writeFile(shellsFile, second + "\n" + later + "\n");
    showPage(generalPage);
    EXPECT_EQ(listed(later), -1);
    showPage(shellPage);
    EXPECT_GT(listed(later), listed(second));
}

TEST_F(SettingsPages, EmptyTextsStoreNoneForTheStartDirectoryAndTheEmptyTextForTheCommand) {
    // Both fields start with text, so that emptying them is a real change that has to be stored.
    AppSettings stored;
    stored.startupDirectory = "/srv";
    stored.startupCommand = "ls";
    saveSettingsFile(stored);
    open();
    showPage(shellPage);
    QLineEdit* directory = byName<QLineEdit>("Start in directory (empty = home)");
    QLineEdit* command = byName<QLineEdit>("Command to run in new local shells (optional)");
    EXPECT_EQ(directory->text(), "/srv");
    directory->selectAll();
    // With the whole text selected, one Backspace empties the field in a single edit.
    QTest::keyClick(directory, Qt::Key_Backspace);
    command->selectAll();
    QTest::keyClick(command, Qt::Key_Backspace);
    // The two fields treat empty text differently: the directory becomes an absent value, while
    // the command stays present as an empty string.
    EXPECT_EQ(model->state().settings().startupDirectory, std::nullopt);
    EXPECT_EQ(model->state().settings().startupCommand, "");
}

TEST_F(SettingsPages, TheDeleteButtonRemovesOnlyTheSavedLayoutAndTheHistoryAndTwiceIsHarmless) {
    open();
    const StoreLocations& at = environment.locations;
    // The files are created after the window has opened, so the model does not load these
    // placeholder contents. The test looks at whether each file exists, not at what it holds.
    for (const auto& path : {at.settings(), at.lastSession(), at.workspaces(), at.snippets(), at.history(),
                             at.hosts(), at.providers()})
        writeFile(path, "{}\n");
    showPage(safetyPage);
    auto* page = view->findChild<SafetySettings*>();
    EXPECT_TRUE(
        page->historyNote()->text().endsWith(QString::fromStdString("File: " + at.history().string())));
    // The files are checked right after the click with no event loop in between, so the deletion
    // has to finish within the click itself.
    page->deleteButton()->click();
    EXPECT_FALSE(std::filesystem::exists(at.lastSession()));
    EXPECT_FALSE(std::filesystem::exists(at.history()));
    for (const auto& path : {at.settings(), at.workspaces(), at.snippets(), at.hosts(), at.providers()})
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    // Both files are already gone at this point. The second click must cope with that, must not
    // bring the saved layout back and must leave the settings file alone.
    page->deleteButton()->click();
    EXPECT_FALSE(std::filesystem::exists(at.lastSession()));
    EXPECT_TRUE(std::filesystem::exists(at.settings()));
}

// A notifier that counts the permission requests and answers as told.
class AnsweringNotifier final : public Notifier {
public:
    void refreshAuthorization() override {}
    // Answers before it returns, so a test can read the page's note directly after the click
    // without waiting. The authorized state is set before the callback runs, so code in the
    // callback already sees the new state.
    void requestAuthorization(std::function<void(bool)> done) override {
        ++requests;
        setAuthorized(grant);
        done(grant);
    }
    void post(const std::string&, const std::string&) override {}
    // Refusal is the default. A test can change this while the window is open, because it shares
    // the notifier object with the environment.
    bool grant = false;
    int requests = 0;
};

TEST_F(SettingsPages, SwitchingNotificationsOnAsksAndARefusalLeavesTheToggleOnWhileOffNeverAsks) {
    auto notifier = std::make_shared<AnsweringNotifier>();
    // The notifier is put into the environment before the window opens, so the model is built with
    // it.
    environment.notifier = notifier;
    open();
    auto* page = view->findChild<GeneralSettings*>();
    QCheckBox* notify = toggle("Notify when a long command finishes or an SSH session ends");
    notify->click();
    EXPECT_EQ(notifier->requests, 1);
    EXPECT_TRUE(model->state().settings().notifyOnLongCommand);
    EXPECT_TRUE(notify->isChecked());
    EXPECT_EQ(page->notificationNote(), GeneralSettings::refusalText());
    notify->click();
    EXPECT_EQ(notifier->requests, 1) << "switching off never asks";
    // Switching off does not clear the earlier refusal. The note stays until a later request is
    // granted.
    EXPECT_EQ(page->notificationNote(), GeneralSettings::refusalText());
    // The three clicks switch on, off and on again, giving request counts of 1, 1 and 2. The
    // second request shows that an earlier refusal is not remembered, and its grant clears the
    // note.
    notifier->grant = true;
    notify->click();
    EXPECT_EQ(notifier->requests, 2);
    EXPECT_EQ(page->notificationNote(), "");
}

// A quick terminal that answers whether its hot key can be had.
struct AnsweringQuickTerminal final : QuickTerminal {
    explicit AnsweringQuickTerminal(bool available) : available(available) {}
    // There is no window behind this object, so both accessors give null and the actions do
    // nothing. The one answer that varies is whether the hot key is available.
    WindowState* state() const override { return nullptr; }
    WindowController* window() const override { return nullptr; }
    void show() override {}
    void updateHotKey() override {}
    void unregisterHotKey() override {}
    void applyAppearance() override {}
    void screensChanged() override {}
    void tabsDidEmpty() override {}
    bool hotKeyAvailable() const override { return available; }
    bool available;
};

TEST_F(SettingsPages, TheHotKeyNoteSaysWhetherTheQuickTerminalCanHaveItsHotKey) {
    // An empty optional means that the model has no quick terminal at all. The page shows the same
    // note for that as for one whose hot key cannot be had.
    const std::pair<std::optional<bool>, QString> cases[] = {
        {std::nullopt, GeneralSettings::hotKeyUnavailableNote()},
        {false, GeneralSettings::hotKeyUnavailableNote()},
        {true, GeneralSettings::hotKeyAvailableNote()},
    };
    for (const auto& [available, note] : cases) {
        // The model is built by hand here, because the quick terminal has to be set between
        // creating the model and creating the view. Replacing the previous round's model is
        // possible since its view was released at the end of the loop.
        model = std::make_unique<AppModel>(environment);
        if (available)
            model->setQuickTerminal(std::make_unique<AnsweringQuickTerminal>(*available));
        view = testing::settingsViewOn(*model);
        view->show();
        settleEvents();
        int shown = 0;
        for (QLabel* label : view->findChildren<QLabel*>())
            shown += label->text() == note ? 1 : 0;
        // Exactly one label must carry the whole note, so a missing note and a repeated one both
        // fail.
        EXPECT_EQ(shown, 1) << note.toStdString();
        view.reset();
    }
}

} // namespace
} // namespace ravlen
