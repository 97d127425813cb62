/*
 * Lays the whole sidebar out as one flat list of entries and gives widgets to those the list
 * shows. Signals schedule `sync()`, which rebuilds `entries_` and the items' heights side by side
 * and hands the items to the list; the list calls back `make()` for a new widget and `fill()` to
 * put an entry into it. A widget can pass from one entry to another, so `shownEntries_` records
 * what each shows now and the click handlers look there. `everything_` separates a full update
 * from a change of tabs, which refills only the rows it touched.
 */
#include "Views/Sidebar/SidebarView.h"

#include "AppCore/AppModel.h"
#include "AppCore/ToolCommands.h"
#include "AppCore/ToolLocator.h"
#include "TerminalCore/TerminalSession.h"
#include "Views/Kit/EmptyStateView.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/StatusDot.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/Kit/WindowedList.h"
#include "Views/Sidebar/SidebarRows.h"
#include "Views/Sidebar/SidebarTexts.h"
#include "Views/TabBar/ActionTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace ravlen {

namespace {

// Around the column, between sections, between the rows of a section and between a window's rows.
const QMargins margins(8, 10, 8, 10);
constexpr int sectionGap = 16;
constexpr int rowGap = 3;
constexpr int windowRowGap = 2;

const std::array<QString, 4> sectionTitleTexts{QStringLiteral("Sessions"), QStringLiteral("Presets"),
                                               QStringLiteral("Saved Workspaces"),
                                               QStringLiteral("Displays")};
// The values index `sectionTitleTexts`, so both must keep the same order.
enum Section : std::size_t { sessionsSection, presetsSection, workspacesSection, displaysSection };

IconButton* smallButton(QWidget* parent, const std::string& symbol, const QString& help) {
    auto* button = new IconButton(parent);
    button->setSymbol(symbol);
    button->setHelp(help);
    button->setIconSize(10);
    return button;
}

// Goes through the text form, since the rows hold and compare Qt's own id type.
QUuid toQUuid(const Uuid& id) {
    return QUuid::fromString(QString::fromStdString(id.text()));
}

// The list takes 64-bit keys, so an id goes in as its hash. The entry keeps the full id, and that
// is what clicks act on.
std::uint64_t keyOf(const Uuid& id) {
    return std::hash<Uuid>{}(id);
}

// Made without a parent: the caller owns it until it is put somewhere.
QLabel* makeHeading() {
    auto* header = new QLabel;
    header->setTextFormat(Qt::PlainText);
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    header->setFont(font);
    header->setContentsMargins(6, 0, 6, 2);
    header->setAccessibleDescription(QStringLiteral("heading"));
    return header;
}

// The first row of a window in the Sessions section: its number, and a button that merges it into this
// window.
class WindowHeader : public QWidget {
public:
    // The button starts visible; `fill()` hides it in the header of the sidebar's own window.
    WindowHeader() {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 0, 6, 0);
        label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(Fonts::system(10, QFont::Medium));
        merge = smallButton(this, "arrow.down.left.and.arrow.up.right.square",
                            QStringLiteral("Merge into this window"));
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(merge);
    }

    QLabel* label = nullptr;
    IconButton* merge = nullptr;
};

// A saved workspace: the row that opens it and the button that deletes it.
class WorkspaceEntry : public QWidget {
public:
    // The handlers look entries up by this outer widget, not by the row or button inside it.
    WorkspaceEntry() {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        open = new SidebarRow(this);
        remove = smallButton(this, "trash", QStringLiteral("Delete workspace"));
        row->addWidget(open, 1);
        row->addWidget(remove);
    }

    SidebarRow* open = nullptr;
    IconButton* remove = nullptr;
};

} // namespace

SidebarView::SidebarView(WindowState& state, AppModel& model, QWidget* parent)
    : QWidget(parent), state_(state), model_(model) {
    setAttribute(Qt::WA_NoSystemBackground);
    // The list keeps both callbacks and calls them whenever it needs a widget or new content for
    // one, in a sync as well as on a scroll.
    list_ = new WindowedList([this](int kind) { return make(kind); },
                             [this](QWidget& widget, std::size_t item) { fill(widget, item); }, this);
    list_->setAccessibleName(QStringLiteral("Sidebar"));
    list_->setMargins(margins);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->viewport()->setAutoFillBackground(false); // the window shows through
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list_);

    // Every item of a kind is as tall as any other; the placeholder's height follows the width.
    const std::unique_ptr<QLabel> heading(makeHeading());
    // Any text will do: only the height of one line is measured.
    heading->setText(QStringLiteral("X"));
    heights_.heading = heading->sizeHint().height();
    WindowHeader header;
    heights_.windowHeader = header.sizeHint().height();
    // A layout leaves hidden widgets out of its size hint, so this second measure is the height of
    // a header without its merge button.
    header.merge->hide();
    heights_.ownWindowHeader = header.sizeHint().height();
    heights_.session = SessionRow().sizeHint().height();
    SidebarRow row;
    row.setContent("display", QStringLiteral("X"), QString());
    heights_.row = row.sizeHint().height();
    WorkspaceEntry entry;
    entry.open->setContent("rectangle.3.group", QStringLiteral("X"), QString());
    heights_.workspace = entry.sizeHint().height();
    // Never shown: `sync()` fills it and asks its height for the current width before the real
    // placeholder is laid out.
    emptyStateProbe_ = new EmptyStateView(this);
    emptyStateProbe_->hide();

    // These can alter a row while its tab stays equal, so comparing tabs would miss them and each
    // asks for a full update.
    for (auto signal : {&PaneSessions::tickChanged, &PaneSessions::completionsChanged})
        connect(&model_.panes(), signal, this, [this] { scheduleEverything(); });
    for (auto signal :
         {&AppState::savedWorkspacesChanged, &AppState::settingsChanged, &AppState::systemIsDarkChanged,
          &AppState::increaseContrastChanged, &AppState::reduceMotionChanged}) {
        connect(&model_.state(), signal, this, [this] { scheduleEverything(); });
    }
    // A new window needs its tabs heard as well, so the connections are renewed before the sync is
    // scheduled.
    connect(&model_.windows(), &AppWindows::windowsChanged, this, [this] {
        watchWindows();
        scheduleEverything();
    });
    watchWindows();
    syncNow();
}

// Panes move between tabs and windows without the window list changing: every window's tabs are heard.
void SidebarView::watchWindows() {
    // Dropped first, or a window that stays in the list would be connected once more on each
    // change and schedule several times.
    for (const QMetaObject::Connection& connection : windowConnections_)
        disconnect(connection);
    windowConnections_.clear();
    for (WindowState* window : model_.windows().list()) {
        // Leaves `everything_` alone: `addSessions()` finds the changed tabs itself, and the other
        // session rows in view keep their content.
        windowConnections_.push_back(
            connect(window, &WindowState::tabsChanged, this, [this] { syncCall_.schedule(); }));
        windowConnections_.push_back(
            connect(window, &WindowState::selectedTabIDChanged, this, [this] { scheduleEverything(); }));
    }
}

// The flag stays set until the next sync takes it, so a change of tabs scheduled afterwards cannot
// reduce a full update to a partial one.
void SidebarView::scheduleEverything() {
    everything_ = true;
    syncCall_.schedule();
}

// The pending call is cancelled because this full sync already covers what it would do.
void SidebarView::syncNow() {
    syncCall_.cancel();
    everything_ = true;
    sync();
}

void SidebarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The placeholder's height follows the width.
    if (event->size().width() != event->oldSize().width())
        syncCall_.schedule();
}

// Runs in a fixed order: colours, then entries, then the hand-over to the list, during which
// `fill()` reads all that was prepared before.
void SidebarView::sync() {
    // Taken and cleared at the start, so a request that arrives while the sync runs is kept for
    // the next one.
    const bool everything = std::exchange(everything_, false);
    palette_ = windowColours(model_, state_);
    chrome_ = windowChrome(model_.state());
    // Widgets made later take the colours when they are made; when only tabs changed, those made before
    // have them already.
    if (everything) {
        for (ChromeWidget* widget : list_->viewport()->findChildren<ChromeWidget*>())
            applyChrome(*widget);
        // Forgets panes whose completion is gone or has been replaced, so the map does not grow
        // with every pane that ever finished a job.
        std::erase_if(pulsed_, [this](const auto& pulsed) {
            const auto completion = model_.panes().completions().find(pulsed.first);
            return completion == model_.panes().completions().end() ||
                   toQUuid(completion->second.id) != pulsed.second;
        });
    }

    // The room of the lists before is kept for the next: a fleet's steps sync many times.
    entries_.clear();
    // Both lists are emptied together: an item's position is also its entry's position.
    items_.clear();
    const auto addHeading = [&](Section section) {
        add({.kind = headingItem, .index = section}, heights_.heading, sectionGap, section);
    };

    addHeading(sessionsSection);
    addSessions(everything);

    addHeading(presetsSection);
    for (std::size_t index = 0; index < allCases<WorkspacePreset>().size(); ++index)
        add({.kind = presetItem, .index = index}, heights_.row, rowGap, index);

    addHeading(workspacesSection);
    const auto& saved = model_.state().savedWorkspaces();
    if (saved.empty()) {
        // Filled before it is measured, as its text names the shortcut in force and may wrap
        // differently after a change of settings.
        fillNoWorkspaces(*emptyStateProbe_);
        // Before the first layout the viewport can be narrower than the margins: a width of 10
        // less 8 and 8 gives -6, which becomes 1.
        const int width = std::max(1, list_->viewport()->width() - margins.left() - margins.right());
        add({.kind = placeholderItem}, emptyStateProbe_->heightForWidth(width), rowGap, 0);
    }
    for (std::size_t index = 0; index < saved.size(); ++index)
        add({.kind = workspaceItem, .index = index, .workspace = saved[index].id}, heights_.workspace, rowGap,
            keyOf(saved[index].id));

    addHeading(displaysSection);
    // Read each time: displays come and go without the model announcing it.
    screens_ = model_.windows().currentScreens();
    for (std::size_t index = 0; index < screens_.size(); ++index)
        add({.kind = displayItem, .index = index, .display = screens_[index].id}, heights_.row, rowGap,
            screens_[index].id);

    // Taken before the hand-over, which may give widgets to other items: `fill()` needs to know
    // which were in view until now.
    shownBefore_ = list_->shown();
    // Both flags hold only during the hand-over. A fill at any other time comes from the list
    // itself, for instance on a scroll, and writes the row's content in full.
    syncing_ = true;
    syncingEverything_ = everything;
    // The new items are moved to the list, and what it returns is stored for its memory alone.
    // Until the next sync clears it, `items_` does not describe what is shown; `entries_` does.
    items_ = list_->setLaidItems(WindowedList::lay(std::move(items_), margins.top())).items;
    syncing_ = false;
    // What went out of view is forgotten.
    const auto inView = list_->shown();
    // A click handler of a widget out of view then finds no entry and does nothing. The search is
    // nested, but only over what is in view.
    std::erase_if(shownEntries_, [&](const auto& shown) {
        return std::none_of(inView.begin(), inView.end(),
                            [&](const auto& item) { return item.second == shown.first; });
    });
}

// The one place that appends to either list, which keeps their positions equal.
void SidebarView::add(Entry entry, int height, int gapAbove, std::uint64_t key) {
    items_.push_back({entry.kind, height, gapAbove, key});
    entries_.push_back(std::move(entry));
}

void SidebarView::addSessions(bool everything) {
    // Numbers this pass. Each tab met below is stamped with it, so a tab with an older stamp is
    // one that has gone.
    ++syncs_;
    std::size_t tabs = 0;
    std::size_t number = 0;
    std::unordered_map<WindowID, SeenWindow> seen;
    for (const WindowState* window : model_.windows().list()) {
        const bool isThis = window->id() == state_.id();
        // The index counts from 0; the header's text adds 1.
        add({.kind = windowItem, .index = number++, .window = window->id()},
            isThis ? heights_.ownWindowHeader : heights_.windowHeader, rowGap, keyOf(window->id().raw()));
        // An unchanged `tabEdits()` vouches for the tabs the window had last time, but not for any
        // added since. With 40 tabs seen and 41 now, `asBefore` is 40: the first 40 skip the
        // costly comparison and the last is handled as new. If the count differs, `asBefore` is 0
        // and each tab is compared.
        const auto before = seenWindows_.find(window->id());
        const std::size_t asBefore =
            before != seenWindows_.end() && before->second.edits == window->tabEdits() ? before->second.tabs
                                                                                       : 0;
        seen[window->id()] = {window->tabEdits(), window->tabs().size()};
        for (std::size_t index = 0; index < window->tabs().size(); ++index, ++tabs) {
            const TabModel& tab = window->tabs()[index];
            // A tab as it was when the sidebar last looked needs nothing more for a change of tabs: what
            // else a row shows (a session's title or activity, the selection) syncs everything.
            auto [found, added] = shownTabs_.try_emplace(tab.id);
            ShownTab& shown = found->second;
            const bool changed =
                added || shown.window != window->id() || (index >= asBefore && shown.tab != tab);
            // The panes are read from the layout only here and reused while the tab stays the
            // same.
            if (changed) {
                shown.window = window->id();
                shown.tab = tab;
                shown.panes = tab.layout.panes();
            }
            shown.sync = syncs_;
            // The rows of an unchanged tab are listed too, since the list is rebuilt whole;
            // `stale` tells `fill()` whether their content must be written again.
            for (const PaneID& pane : shown.panes)
                add({.kind = sessionItem,
                     .index = index,
                     .window = window->id(),
                     .tab = tab.id,
                     .pane = pane,
                     .stale = everything || changed},
                    heights_.session, windowRowGap, keyOf(pane.raw()));
        }
    }
    // Every tab just counted has a record, so more records than tabs means some are left over.
    // With 5 records and 4 tabs, the one with an old stamp goes; when the numbers agree, the walk
    // is skipped.
    if (shownTabs_.size() > tabs)
        std::erase_if(shownTabs_, [this](const auto& shown) { return shown.second.sync != syncs_; });
    // Replaced whole, so closed windows drop out.
    seenWindows_ = std::move(seen);
}

// Handlers capture the widget and not an entry: what it shows is looked up at the click, because
// the same widget may have been filled for another item since it was made.
QWidget* SidebarView::make(int kind) {
    QWidget* made = nullptr;
    switch (static_cast<Kind>(kind)) {
    case headingItem:
        made = makeHeading();
        break;
    case windowItem: {
        auto* header = new WindowHeader;
        connect(header->merge, &IconButton::triggered, this, [this, header] {
            const Entry* entry = entryOf(header);
            if (!entry)
                return;
            // Looked up by id again, as the window may have closed since the last sync. A window
            // is not merged into itself.
            if (WindowState* source = model_.windows().windowWithID(entry->window);
                source && source != &state_)
                model_.windows().mergeWindow(*source, state_);
        });
        made = header;
        break;
    }
    case sessionItem: {
        auto* row = new SessionRow;
        connect(row, &SessionRow::clicked, this, [this, row] {
            if (const Entry* entry = entryOf(row))
                activatePane(entry->pane);
        });
        made = row;
        break;
    }
    // Both kinds use the same widget class and share one handler, which tells them apart by the
    // entry's kind at the click.
    case presetItem:
    case displayItem: {
        auto* row = new SidebarRow;
        connect(row, &SidebarRow::clicked, this, [this, row] {
            const Entry* entry = entryOf(row);
            if (!entry)
                return;
            if (entry->kind == presetItem)
                openPreset(allCases<WorkspacePreset>()[entry->index]);
            else
                model_.windows().openWindow(std::nullopt, std::nullopt, entry->display);
        });
        made = row;
        break;
    }
    case workspaceItem: {
        auto* entry = new WorkspaceEntry;
        connect(entry->open, &SidebarRow::clicked, this, [this, entry] {
            const Entry* shown = entryOf(entry);
            if (!shown)
                return;
            for (const WorkspaceSnapshot& snapshot : model_.state().savedWorkspaces())
                if (snapshot.id == shown->workspace) {
                    model_.windows().openWorkspace(snapshot, false);
                    // Leaves at the match, so the loop does not go on over a list that opening the
                    // workspace might have changed.
                    return;
                }
        });
        connect(entry->remove, &IconButton::triggered, this, [this, entry] {
            if (const Entry* shown = entryOf(entry))
                model_.windows().deleteWorkspace(shown->workspace);
        });
        made = entry;
        break;
    }
    case placeholderItem:
        made = new EmptyStateView;
        break;
    }
    // Before its first content: a dot decides on its pulse by the motion setting it has then.
    if (auto* widget = qobject_cast<ChromeWidget*>(made))
        applyChrome(*widget);
    // `findChildren()` leaves out the widget it is called on, which is why that one is handled
    // separately above.
    for (ChromeWidget* widget : made->findChildren<ChromeWidget*>())
        applyChrome(*widget);
    return made;
}

void SidebarView::applyChrome(ChromeWidget& widget) const {
    widget.setChrome(chrome_);
    // A dot takes its own pane's accent, set with its row's content.
    if (qobject_cast<StatusDot*>(&widget) == nullptr)
        widget.setThemePalette(palette_);
}

// Null for a widget that is out of view or has not been filled yet, so each caller checks before
// use.
const SidebarView::Entry* SidebarView::entryOf(const QWidget* widget) const {
    const auto shown = shownEntries_.find(widget);
    return shown == shownEntries_.end() ? nullptr : &shown->second;
}

void SidebarView::fill(QWidget& widget, std::size_t item) {
    const Entry& entry = entries_[item];
    const Entry* before = entryOf(&widget);
    // A row in view before this sync, showing the same pane of a tab that did not change, shows what it
    // should; any other row is given its content.
    const bool current = syncing_ && !syncingEverything_ && !entry.stale && before &&
                         before->kind == sessionItem && before->pane == entry.pane &&
                         std::any_of(shownBefore_.begin(), shownBefore_.end(),
                                     [&](const auto& shown) { return shown.second == &widget; });
    // Written only after `current` is worked out: `before` points at this same record and would
    // otherwise show the new entry.
    shownEntries_[&widget] = entry;
    switch (entry.kind) {
    case headingItem: {
        auto& label = static_cast<QLabel&>(widget);
        label.setText(sectionTitleTexts[entry.index].toUpper());
        // The screen shows capitals, while the accessible name keeps the ordinary case.
        label.setAccessibleName(sectionTitleTexts[entry.index]);
        setTextColour(label, palette_.secondaryText());
        break;
    }
    case windowItem: {
        auto& header = static_cast<WindowHeader&>(widget);
        const bool isThis = entry.window == state_.id();
        header.label->setText(SidebarTexts::windowHeader(entry.index + 1, isThis));
        setTextColour(*header.label, palette_.secondaryText());
        header.merge->setVisible(!isThis);
        break;
    }
    case sessionItem:
        // Skipping matters with many panes: a change in one tab leaves the rows of the others
        // untouched.
        if (!current)
            fillSession(static_cast<SessionRow&>(widget), entry);
        break;
    case presetItem: {
        const WorkspacePreset shown = allCases<WorkspacePreset>()[entry.index];
        // Data and size are passed together, so the text needs no terminating null.
        static_cast<SidebarRow&>(widget).setContent(
            "square.grid.2x2", QString::fromUtf8(title(shown).data(), title(shown).size()),
            QString::fromUtf8(summary(shown).data(), summary(shown).size()));
        break;
    }
    case workspaceItem:
        // Found by id and not by index, since the saved list may have changed between the sync
        // that numbered the entries and a scroll that fills this row.
        for (const WorkspaceSnapshot& snapshot : model_.state().savedWorkspaces())
            if (snapshot.id == entry.workspace)
                static_cast<WorkspaceEntry&>(widget).open->setContent(
                    "rectangle.3.group", QString::fromStdString(snapshot.name),
                    SidebarTexts::workspaceHelp(snapshot.windows.size(), snapshot.paneCount()));
        break;
    case placeholderItem:
        fillNoWorkspaces(static_cast<EmptyStateView&>(widget));
        break;
    case displayItem: {
        // The index fits because `screens_` was read in the same sync that made the entry.
        const ScreenDescriptor& screen = screens_[entry.index];
        static_cast<SidebarRow&>(widget).setContent("display", SidebarTexts::displayTitle(screen),
                                                    SidebarTexts::displayHelp(screen));
        break;
    }
    }
}

// Works without a session too: the title and the activity are still set, and only the program's
// name needs one.
void SidebarView::fillSession(SessionRow& row, const Entry& entry) {
    ++sessionRowUpdates_;
    const TerminalSession* session = model_.panes().session(entry.pane);
    SessionRow::Content content;
    content.title = QString::fromStdString(model_.paneTitle(entry.pane));
    content.activity = activityOf(session);
    // Reached only with a job in the foreground and a known name; otherwise `program` stays empty
    // and the row hides its label.
    if (session && session->hasForegroundJob() && session->foregroundProcessName())
        content.program = QString::fromStdString(*session->foregroundProcessName());
    bool pulsePlayed = false;
    if (const auto completion = model_.panes().completions().find(entry.pane);
        completion != model_.panes().completions().end()) {
        content.pulse = toQUuid(completion->second.id);
        // A completion pulses once, in the first row that shows it.
        auto [pulsed, first] = pulsed_.try_emplace(entry.pane, *content.pulse);
        // The first fill for a pane inserts the id, so `first` is true and the pulse plays. A
        // later fill with the same id counts as played. A newer completion differs from the stored
        // id, so it plays, and the next line stores it.
        pulsePlayed = !first && pulsed->second == *content.pulse;
        pulsed->second = *content.pulse;
    }
    // The tab as the window holds it now: a scroll may come before the sync of a change of tabs.
    if (entry.window == state_.id()) {
        // The entry's index is tried first and trusted only if that tab still has the entry's id;
        // the search by id is needed only after tabs have moved.
        const auto& tabs = state_.tabs();
        const TabModel* tab =
            entry.index < tabs.size() && tabs[entry.index].id == entry.tab ? &tabs[entry.index] : nullptr;
        if (!tab)
            if (const auto index = state_.tabIndex(entry.tab))
                tab = &tabs[*index];
        // Needs the selected tab and its focused pane together, so at most one pane of a tab is
        // marked. Rows of other windows keep the default, not selected.
        content.selected = tab && state_.selectedTabID() == tab->id && tab->focusedPane == entry.pane;
    }
    // The window's theme with the pane's own accent, meant for the dot alone.
    row.setContent(content, WindowColours{palette_.theme, model_.accent(entry.pane)}, pulsePlayed);
}

// Fills both the hidden probe and the visible placeholder, so the measured height belongs to the
// text that is shown.
void SidebarView::fillNoWorkspaces(EmptyStateView& view) const {
    view.setContent("rectangle.3.group", QStringLiteral("No saved workspace"),
                    SidebarTexts::noWorkspaceMessage(
                        ActionTexts::shortcut(AppAction::saveWorkspace, model_.state().settings()),
                        ActionTexts::title(AppAction::saveWorkspace)));
}

// Starts from the pane and not from the entry's window and tab, since the pane may have moved or
// closed since the last sync.
void SidebarView::activatePane(const PaneID& pane) {
    WindowState* window = model_.windows().windowContaining(pane);
    const auto index = window ? window->tabIndex(pane) : std::nullopt;
    // Without a window `index` is empty too, so this test also guards the use of `window` after
    // it. Panes of the quick terminal are left alone.
    if (!index || window->isQuickTerminal())
        return;
    // The tab is selected before the pane in it takes the focus, and the window is brought up
    // last, already showing that pane.
    model_.selectTab(window->tabs()[*index].id, *window);
    model_.focus(pane, *window);
    if (WindowController* controller = model_.windows().controllerFor(*window))
        controller->show();
}

void SidebarView::openPreset(WorkspacePreset preset) {
    // This preset opens nothing by itself: it only requests the picker for this window.
    if (preset == WorkspacePreset::sshFleet) {
        model_.requestFleetPicker(state_);
        return;
    }
    model_.windows().openPreset(preset, {}, ToolCommands::presetAgentPaths(preset, ToolLocator::shared()),
                                &state_);
}

// Searches only widgets in view, so null can also mean the item is scrolled away. The cast relies
// on `make()` building that class for that kind; the kind is tested before `matches` is called.
template <class Widget, class Matches> Widget* SidebarView::shownWidget(Kind kind, Matches matches) const {
    for (const auto& [item, widget] : list_->shown())
        if (const Entry* entry = entryOf(widget); entry && entry->kind == kind && matches(*entry))
            return static_cast<Widget*>(widget);
    return nullptr;
}

QStringList SidebarView::sectionTitles() const {
    QStringList titles;
    for (const QString& title : sectionTitleTexts)
        titles << title.toUpper();
    return titles;
}

// Read from `entries_`, so windows scrolled out of view are included, unlike in the lookups below.
QStringList SidebarView::windowHeaders() const {
    QStringList headers;
    for (const Entry& entry : entries_)
        if (entry.kind == windowItem)
            headers << SidebarTexts::windowHeader(entry.index + 1, entry.window == state_.id());
    return headers;
}

IconButton* SidebarView::mergeButton(const WindowID& window) const {
    auto* header =
        shownWidget<WindowHeader>(windowItem, [&](const Entry& entry) { return entry.window == window; });
    // `isHidden()` is true only for a button hidden on purpose, so the result does not depend on
    // whether the sidebar itself is on screen.
    return header == nullptr || header->merge->isHidden() ? nullptr : header->merge;
}

SessionRow* SidebarView::sessionRow(const PaneID& pane) const {
    return shownWidget<SessionRow>(sessionItem, [&](const Entry& entry) { return entry.pane == pane; });
}

std::vector<SidebarRow*> SidebarView::presetRows() const {
    std::vector<SidebarRow*> rows;
    // The list's item numbers index `entries_` directly, as both come from the same sync.
    for (const auto& [item, widget] : list_->shown())
        if (entries_[item].kind == presetItem)
            rows.push_back(static_cast<SidebarRow*>(widget));
    return rows;
}

SidebarRow* SidebarView::workspaceRow(const Uuid& workspace) const {
    auto* entry = shownWidget<WorkspaceEntry>(
        workspaceItem, [&](const Entry& shown) { return shown.workspace == workspace; });
    return entry ? entry->open : nullptr;
}

IconButton* SidebarView::deleteButton(const Uuid& workspace) const {
    auto* entry = shownWidget<WorkspaceEntry>(
        workspaceItem, [&](const Entry& shown) { return shown.workspace == workspace; });
    return entry ? entry->remove : nullptr;
}

EmptyStateView* SidebarView::noWorkspaces() const {
    // `sync()` adds at most one placeholder, so any match is the right one.
    return shownWidget<EmptyStateView>(placeholderItem, [](const Entry&) { return true; });
}

SidebarRow* SidebarView::displayRow(std::uint32_t display) const {
    return shownWidget<SidebarRow>(displayItem, [&](const Entry& entry) { return entry.display == display; });
}

} // namespace ravlen
