/*
 * Turns the action catalogue and a set of standard commands into QActions owned by one window, and
 * builds menus that share those items. The constructor makes the items, assigns their shortcuts
 * and ties the change signals of the model and the window to validation. A menu entry, a shortcut
 * and the key filter all trigger the same QAction, whose handler goes on to the model, the window,
 * the focused terminal or a callback. Shortcuts are assigned after all items exist, because the
 * standard commands reserve their chords first. Deleting a menu leaves the items alone, since they
 * belong to this object.
 */
#include "Views/Menus/WindowActions.h"

#include "AppCore/ActionShortcuts.h"
#include "AppCore/ActionState.h"
#include "AppCore/AppModel.h"
#include "AppCore/DefaultChords.h"
#include "AppCore/ToolCommands.h"
#include "AppCore/ToolLocator.h"
#include "Views/Kit/PlainText.h"
#include "Views/Menus/FocusedTerminal.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <set>
#include <utility>

namespace ravlen {

namespace {

// A menu of a title holding the entries in order, null standing for a separator.
QMenu* addSubmenu(QMenu& parent, const QString& title, const std::vector<QAction*>& entries) {
    // The submenu belongs to the parent menu, while the entries are only inserted: they keep their
    // own owner, so one QAction can appear in menu after menu.
    QMenu* menu = parent.addMenu(title);
    for (QAction* entry : entries) {
        if (entry)
            menu->addAction(entry);
        else
            menu->addSeparator();
    }
    return menu;
}

// Shifted punctuation arrives as its shifted character (Ctrl+Shift+] as Ctrl+Shift+}); the chords
// name the key itself, or the shifted character without Shift (Ctrl++ is typed as Ctrl+Shift+=).
int unshiftedKey(int key) {
    // The pairs follow the US keyboard layout. A key without a pair comes back unchanged, which
    // actionForChord takes to mean that there is no second form to try.
    static const std::map<int, int> keys{
        {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
        {Qt::Key_BraceRight, Qt::Key_BracketRight},
        {Qt::Key_Plus, Qt::Key_Equal},
        {Qt::Key_Underscore, Qt::Key_Minus},
        {Qt::Key_Question, Qt::Key_Slash},
        {Qt::Key_Colon, Qt::Key_Semicolon},
        {Qt::Key_Less, Qt::Key_Comma},
        {Qt::Key_Greater, Qt::Key_Period},
        {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
        {Qt::Key_Bar, Qt::Key_Backslash},
        {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
        {Qt::Key_Exclam, Qt::Key_1},
        {Qt::Key_At, Qt::Key_2},
        {Qt::Key_NumberSign, Qt::Key_3},
        {Qt::Key_Dollar, Qt::Key_4},
        {Qt::Key_Percent, Qt::Key_5},
        {Qt::Key_AsciiCircum, Qt::Key_6},
        {Qt::Key_Ampersand, Qt::Key_7},
        {Qt::Key_Asterisk, Qt::Key_8},
        {Qt::Key_ParenLeft, Qt::Key_9},
        {Qt::Key_ParenRight, Qt::Key_0},
    };
    const auto found = keys.find(key);
    return found == keys.end() ? key : found->second;
}

} // namespace

WindowActions::WindowActions(QWidget& window, WindowState* state, AppModel* model, MenuCommands commands)
    : QObject(&window), window_(window), state_(state), model_(model), commands_(std::move(commands)) {
    // Key presses that the focused child ignores travel up to the window, where this filter sees
    // them.
    window.installEventFilter(this);
    for (AppAction each : allCases<AppAction>()) {
        auto* item = new QAction(QString::fromStdString(AppActions::title(each)), this);
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this, [this, each] {
            // A shortcut pressed while validation is pending is judged now.
            if (!ActionState::menuItem(each, model_, state_).enabled)
                return;
            if (model_)
                model_->perform(each, state_);
        });
        // Adding the item to the window is what makes its shortcut work while no menu exists.
        window.addAction(item);
        actions_[each] = item;
    }

    // Wraps a callback that may be empty, since calling an empty std::function throws. The wrapper
    // holds its own copy and can be handed to addStandard, which calls what it gets without a
    // check.
    const auto command = [](const std::function<void()>& run) {
        return [run] {
            if (run)
                run();
        };
    };
    about_ = addStandard("About Ravlen", std::nullopt, command(commands_.showAbout));
    // Desktop words for the window commands: minimising all windows is what hiding the application
    // comes to, and maximising is what zooming the window does.
    minimiseAll_ = addStandard("Minimize All Windows", std::nullopt, command(commands_.minimiseAll));
    quit_ =
        addStandard("Quit Ravlen", DefaultChords::forCommand(StandardCommand::quit), command(commands_.quit));
    // The terminal view answers its copy and paste chords itself (so they work in every pane without
    // being taken from other widgets); the items only show them.
    copy_ = addStandard("Copy", std::nullopt, &FocusedTerminal::copy);
    // This changes only the text. The item has no shortcut of its own, so refreshShortcuts does
    // not reserve the chord and actionForChord does not match it on this item's account.
    showChord(*copy_, DefaultChords::forCommand(StandardCommand::copy));
    paste_ = addStandard("Paste", std::nullopt, &FocusedTerminal::paste);
    showChord(*paste_, DefaultChords::forCommand(StandardCommand::paste));
    selectAll_ = addStandard("Select All", DefaultChords::forCommand(StandardCommand::selectAll),
                             &FocusedTerminal::selectAll);
    minimise_ = addStandard("Minimize", DefaultChords::forCommand(StandardCommand::minimize),
                            [this] { window_.showMinimized(); });
    maximise_ = addStandard("Maximize", std::nullopt, [this] {
        if (window_.isMaximized())
            window_.showNormal();
        else
            window_.showMaximized();
    });
    fullScreen_ =
        addStandard("Enter Full Screen", DefaultChords::forCommand(StandardCommand::enterFullScreen), [this] {
            // The controller is looked up at each trigger, and the command does nothing when the
            // window state, the model or the controller is missing.
            if (WindowController* controller =
                    state_ && model_ ? model_->windows().controllerFor(*state_) : nullptr)
                controller->toggleFullScreen();
        });
    raiseAll_ = addStandard("Raise All Windows", std::nullopt, command(commands_.raiseAll));

    // Needs both actions_ and standard_ filled: it reads each catalogue item with at(), and
    // reserves the standard shortcuts before handing out the others.
    refreshShortcuts();
    // Changes ask for a validation through validation_ instead of running one inside the signal; a
    // direct call to validate cancels the request that is still waiting.
    const auto scheduleValidation = [this] { validation_.schedule(); };
    if (model_) {
        connect(&model_->state(), &AppState::settingsChanged, this, scheduleValidation);
        connect(&model_->windows(), &AppWindows::windowsChanged, this, scheduleValidation);
    }
    if (state_) {
        // The loop compiles only while the listed signals share one signature. sheetChanged
        // belongs here because an open sheet disables most standard commands.
        for (auto signal : {&WindowState::tabsChanged, &WindowState::selectedTabIDChanged,
                            &WindowState::sidebarVisibleChanged, &WindowState::focusModeChanged,
                            &WindowState::presentationModeChanged, &WindowState::broadcastTabsChanged,
                            &WindowState::workspaceFullScreenChanged, &WindowState::isQuickTerminalChanged,
                            &WindowState::sheetChanged})
            connect(state_, signal, this, scheduleValidation);
    }
    // New QActions start out enabled, so the first state has to be set here rather than at the
    // first change.
    validate();
}

// Besides making the item, this records it in standard_, from which refreshShortcuts reserves
// chords and validate sets enabling. The function must not be empty, because the handler calls it
// unchecked.
QAction* WindowActions::addStandard(const QString& title, const std::optional<KeyChord>& chord,
                                    std::function<void()> run) {
    auto* item = new QAction(title, this);
    item->setShortcutContext(Qt::WindowShortcut);
    if (chord) {
        item->setShortcut(toQKeySequence(*chord));
        showChord(*item, chord);
    }
    connect(item, &QAction::triggered, this, [run = std::move(run)] { run(); });
    window_.addAction(item);
    standard_.push_back(item);
    return item;
}

QAction* WindowActions::action(AppAction action) const {
    // The constructor makes an item for each catalogue case, so at() finds it; a value outside the
    // catalogue would throw.
    return actions_.at(action);
}

// Works in two passes over one set of taken sequences: first the main chord of each action, then
// the alternate key forms of the chords that were granted. Without a model the default chords are
// used.
void WindowActions::refreshShortcuts() {
    const AppSettings settings = model_ ? model_->state().settings() : AppSettings();
    std::set<QKeySequence> taken;
    // Standard commands are entered first, so a catalogue action bound to the same chord gets no
    // shortcut. Two enabled items with one sequence in a window would be ambiguous to Qt, which
    // then triggers neither.
    for (QAction* item : standard_) {
        for (const QKeySequence& sequence : item->shortcuts())
            taken.insert(sequence);
    }
    std::vector<std::pair<QAction*, KeyChord>> inForce;
    for (AppAction each : allCases<AppAction>()) {
        QAction* item = actions_.at(each);
        const auto chord = model_ ? AppActions::chord(each, settings) : AppActions::defaultChord(each);
        const QKeySequence sequence = chord ? toQKeySequence(*chord) : QKeySequence();
        // The insertion doubles as the test: if two actions want Ctrl+K, the first insert succeeds
        // and the second reports false, leaving that action without a shortcut. An empty sequence
        // stops the expression early and is never entered, so unbound actions do not compete.
        const bool free = !sequence.isEmpty() && taken.insert(sequence).second;
        item->setShortcut(free ? sequence : QKeySequence());
        item->setText(QString::fromStdString(AppActions::title(each)));
        showChord(*item, chord);
        if (free)
            inForce.emplace_back(item, *chord);
    }
    // The other keys of a chord (Ctrl+= for Ctrl++) come last, so a binding on one of them wins.
    for (const auto& [item, chord] : inForce) {
        // setShortcuts replaces the whole list, so the main sequence has to be put back in, and it
        // stays first because Qt treats the first one as primary.
        QList<QKeySequence> sequences{item->shortcut()};
        for (const QKeySequence& alternate : alternateQKeySequences(chord)) {
            if (taken.insert(alternate).second)
                sequences.append(alternate);
        }
        if (sequences.size() > 1)
            item->setShortcuts(sequences);
    }
}

// Can be called again on the same item, because only the text before the first tab is kept. An
// item reading "New Tab", tab, "Ctrl+T" that gets Ctrl+Shift+T ends with just the new chord, and
// with no chord it ends as the bare title.
void WindowActions::showChord(QAction& item, const std::optional<KeyChord>& chord) {
    // Shown as the user reads the chord ("Ctrl+Shift+T"), never in Qt's own words ("Meta+T"): a
    // text after a tab replaces the one the menu would make from the shortcut.
    const QString title = item.text().section('\t', 0, 0);
    item.setText(chord ? title + '\t' + QString::fromStdString(chord->symbolic()) : title);
}

void WindowActions::validate() {
    // This call does the work of any request still waiting, so that one is dropped.
    validation_.cancel();
    for (const auto& [each, item] : actions_) {
        const ActionState::MenuItemState state = ActionState::menuItem(each, model_, state_);
        item->setEnabled(state.enabled);
        // Only actions that report a tick state become checkable. Triggering a checkable QAction
        // flips its tick by itself, so the value is set again here from the state and not left to
        // the click.
        if (state.checked) {
            item->setCheckable(true);
            item->setChecked(*state.checked);
        }
    }
    // Under a sheet only what leaves the window alone works.
    const bool asking = state_ && state_->sheet();
    for (QAction* item : standard_) {
        // Four commands stay usable under a sheet, as they act beyond this window. Without a model
        // the condition leaves just quit and about enabled, whatever the sheet says.
        const bool applicationWide =
            item == quit_ || item == about_ || item == minimiseAll_ || item == raiseAll_;
        item->setEnabled((model_ != nullptr && (!asking || applicationWide)) || item == quit_ ||
                         item == about_);
    }
}

const WindowActions* WindowActions::of(const QWidget* window) {
    // The constructor makes the window the parent, so a direct child is enough; a deeper search
    // could return the actions of another window nested below this one.
    return window ? window->findChild<WindowActions*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Compares the press with the shortcuts in up to three forms. Ctrl++ typed on a US keyboard
// arrives as Ctrl+Shift++ and is tried as that, as Ctrl+Shift+= and as Ctrl++, the last of which
// matches. For Ctrl+Shift+} the second form, Ctrl+Shift+], is the one that finds a chord naming
// the bracket key.
QAction* WindowActions::actionForChord(const QKeyEvent& event) const {
    // The keypad flag is dropped because the shortcuts are written without it; a digit from the
    // keypad would otherwise match nothing.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    std::vector<QKeySequence> candidates{QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)))};
    if (const int base = unshiftedKey(key); base != key) {
        candidates.emplace_back(QKeyCombination(modifiers, static_cast<Qt::Key>(base)));
        candidates.emplace_back(QKeyCombination(modifiers & ~Qt::ShiftModifier, static_cast<Qt::Key>(key)));
    }
    const auto matches = [&](const QAction* item) {
        // Each candidate holds a single key combination, so a shortcut made of several strokes in
        // a row cannot match here.
        for (const QKeySequence& sequence : item->shortcuts()) {
            if (std::find(candidates.begin(), candidates.end(), sequence) != candidates.end())
                return true;
        }
        return false;
    };
    // If two forms of one press belong to different items, a catalogue action wins over a standard
    // command, and among catalogue actions the lowest enum value wins, as the map is ordered by
    // it.
    for (const auto& [each, item] : actions_) {
        if (matches(item))
            return item;
    }
    for (QAction* item : standard_) {
        if (matches(item))
            return item;
    }
    return nullptr;
}

bool WindowActions::isReservedChord(const QKeyEvent& event) const {
    // Enabling plays no part: the chord of a disabled item still counts as reserved.
    return actionForChord(event) != nullptr;
}

bool WindowActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || event->type() != QEvent::KeyPress)
        return false;
    QAction* item = actionForChord(static_cast<const QKeyEvent&>(*event));
    if (item == nullptr)
        return false;
    // A disabled item does not run, yet the press is accepted and filtered out all the same, so a
    // shortcut that is off at the moment does not turn into input for something else.
    if (item->isEnabled())
        item->trigger();
    event->accept();
    return true;
}

QString WindowActions::displayTitle(const std::string& name, double width, double height, bool isMain) {
    // The casts cut off fractions rather than round. A main display named Studio of 2560.0 by
    // 1440.9 points reads "Studio — 2560×1440 (main)".
    QString title = QString::fromStdString(name) + QStringLiteral(" — ") +
                    QString::number(static_cast<long long>(width)) + QStringLiteral("×") +
                    QString::number(static_cast<long long>(height));
    if (isMain)
        title += QStringLiteral(" (main)");
    return title;
}

QMenu* WindowActions::makeDisplayMenu(const QString& title, const std::function<void(std::uint32_t)>& choose,
                                      QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    // Refilled before every showing from the displays attached then.
    connect(menu, &QMenu::aboutToShow, menu, [this, menu, choose] {
        // Clearing also deletes the entries of the previous showing, which the menu owns, and
        // their connections go with them. Without a model or a screens function the menu then
        // stays empty.
        menu->clear();
        if (!model_ || !model_->environment().screens)
            return;
        for (const ScreenDescriptor& screen : model_->environment().screens()) {
            QAction* entry = menu->addAction(PlainText::controlText(
                displayTitle(screen.name, screen.frame.width, screen.frame.height, screen.isMain)));
            // The entry keeps the display's id and not the descriptor, which need not exist any
            // longer when the entry is chosen.
            const std::uint32_t id = screen.id;
            connect(entry, &QAction::triggered, menu, [choose, id] {
                if (choose)
                    choose(id);
            });
        }
    });
    return menu;
}

QMenu* WindowActions::makePresetMenu(QWidget* parent) {
    auto* menu = new QMenu(QStringLiteral("Open Preset"), parent);
    // QMenu does not show the tooltips of its entries unless told to, and the preset summaries
    // appear only there.
    menu->setToolTipsVisible(true);
    for (WorkspacePreset preset : allCases<WorkspacePreset>()) {
        // The length is passed along with the data, so the text need not end in a null character.
        QAction* entry =
            menu->addAction(QString::fromUtf8(title(preset).data(), static_cast<int>(title(preset).size())));
        entry->setToolTip(
            QString::fromUtf8(summary(preset).data(), static_cast<int>(summary(preset).size())));
        connect(entry, &QAction::triggered, this, [this, preset] { openPreset(preset); });
    }
    return menu;
}

void WindowActions::openPreset(WorkspacePreset preset) {
    if (!model_)
        return;
    // The fleet needs its hosts first: the window the user works in asks for them.
    WindowState* active = model_->windows().activeWindowState();
    // With no active window there is nobody to ask, and the fleet preset goes on to open like the
    // others.
    if (preset == WorkspacePreset::sshFleet && active) {
        model_->requestFleetPicker(*active);
        return;
    }
    model_->windows().openPreset(preset, {}, ToolCommands::presetAgentPaths(preset, ToolLocator::shared()),
                                 nullptr);
}

QMenu* WindowActions::makeMainMenu(QWidget* parent) {
    // The items are shared and live longer than any one menu, so their chords, titles and enabling
    // are brought up to date before they are put into a new one.
    refreshShortcuts();
    validate();
    const auto a = [this](AppAction each) { return actions_.at(each); };
    auto* menu = new QMenu(parent);

    addSubmenu(*menu, "Ravlen",
               {about_, nullptr, a(AppAction::openSettings), a(AppAction::togglePrivateMode), nullptr,
                minimiseAll_, nullptr, quit_});

    QMenu* shell = addSubmenu(*menu, "Shell",
                              {a(AppAction::newWindow), a(AppAction::newTab), a(AppAction::splitRight),
                               a(AppAction::splitDown), nullptr, a(AppAction::duplicatePane),
                               a(AppAction::restartSession), a(AppAction::renamePane),
                               a(AppAction::renameTab), nullptr});
    // addSubmenu takes only actions, so the Shell menu is built in two halves around the preset
    // submenu.
    QMenu* presets = makePresetMenu(shell);
    shell->addMenu(presets);
    // The null needs its cast: the type of the braced list is deduced, and a bare nullptr among
    // QAction pointers would not compile.
    for (QAction* entry :
         {a(AppAction::saveWorkspace), a(AppAction::exportSession), static_cast<QAction*>(nullptr),
          a(AppAction::closePane), a(AppAction::closeTab), a(AppAction::closeWindow)}) {
        if (entry)
            shell->addAction(entry);
        else
            shell->addSeparator();
    }

    addSubmenu(*menu, "Edit",
               {copy_, paste_, selectAll_, nullptr, a(AppAction::find), a(AppAction::findNext),
                a(AppAction::findPrevious), nullptr, a(AppAction::clearScrollback)});
    addSubmenu(*menu, "View",
               {a(AppAction::commandPalette),
                nullptr,
                a(AppAction::toggleSidebar),
                a(AppAction::toggleStatusBar),
                a(AppAction::togglePaneHeaders),
                nullptr,
                a(AppAction::toggleAssistant),
                a(AppAction::toggleGit),
                a(AppAction::toggleHosts),
                a(AppAction::toggleSnippets),
                nullptr,
                a(AppAction::zoomPane),
                a(AppAction::focusMode),
                a(AppAction::presentationMode),
                a(AppAction::workspaceFullScreen),
                nullptr,
                a(AppAction::toggleDensity),
                nullptr,
                a(AppAction::fontBigger),
                a(AppAction::fontSmaller),
                a(AppAction::fontReset),
                nullptr,
                fullScreen_});
    addSubmenu(*menu, "Panes",
               {a(AppAction::focusLeft), a(AppAction::focusRight), a(AppAction::focusUp),
                a(AppAction::focusDown), a(AppAction::nextPane), a(AppAction::previousPane), nullptr,
                a(AppAction::resizeLeft), a(AppAction::resizeRight), a(AppAction::resizeUp),
                a(AppAction::resizeDown), a(AppAction::equalizePanes), nullptr,
                a(AppAction::movePaneToNewTab), a(AppAction::detachPane), nullptr,
                a(AppAction::toggleBroadcast)});
    std::vector<QAction*> tabs{a(AppAction::nextTab), a(AppAction::previousTab), a(AppAction::detachTab),
                               nullptr};
    // Relies on the nine tab actions having consecutive enum values from tab1 on: number 0 gives
    // tab1 itself and number 8 the value eight above it.
    for (int number = 0; number < 9; ++number)
        tabs.push_back(a(static_cast<AppAction>(static_cast<int>(AppAction::tab1) + number)));
    addSubmenu(*menu, "Tabs", tabs);

    QMenu* windowMenu = addSubmenu(*menu, "Window", {minimise_, maximise_, nullptr});
    // The display menus have the Window menu as parent and are deleted with it; their entries are
    // not filled in until they are shown.
    windowMenu->addMenu(makeDisplayMenu("New Window on Display", commands_.newWindowOnScreen, windowMenu));
    windowMenu->addMenu(makeDisplayMenu("Move Window to Display", commands_.moveWindowToScreen, windowMenu));
    windowMenu->addAction(a(AppAction::moveWindowToNextScreen));
    windowMenu->addAction(a(AppAction::mergeAllWindows));
    windowMenu->addSeparator();
    windowMenu->addAction(a(AppAction::toggleQuickTerminal));
    windowMenu->addSeparator();
    windowMenu->addAction(raiseAll_);

    // Enabling and ticks as they are when a menu opens.
    for (QMenu* each : menu->findChildren<QMenu*>())
        connect(each, &QMenu::aboutToShow, this, &WindowActions::validate);
    // findChildren reaches the nested submenus but not the menu it is called on, so that one is
    // connected separately.
    connect(menu, &QMenu::aboutToShow, this, &WindowActions::validate);
    return menu;
}

} // namespace ravlen
