// The palette's entries for the look and the windows: themes, displays, merging windows and going to
// an open pane.

#include "AppCore/AppModel.h"
#include "AppCore/PaletteSources.h"
#include "DesignSystem/ThemeCatalog.h"

namespace ravlen::PaletteSources {

void addThemes(AppModel& model, Items& items) {
    for (const TerminalTheme& theme : ThemeCatalog::all()) {
        // Only the identifier and the darkness are kept, which is all the change needs. Choosing a
        // dark theme sets darkThemeID and the dark appearance and leaves lightThemeID as it was,
        // so the user's light choice survives.
        auto run = inModel(model, [id = theme.id, dark = theme.isDark](AppModel& owner) {
            // The theme first, then the appearance that shows it: two changes, as the settings make them.
            AppSettings settings = owner.state().settings();
            (dark ? settings.darkThemeID : settings.lightThemeID) = id;
            owner.state().setSettings(settings);
            // Read again so that the second change builds on what the state holds after the first
            // one, and not on the copy made before it.
            settings = owner.state().settings();
            settings.appearance = dark ? AppearanceMode::dark : AppearanceMode::light;
            owner.state().setSettings(settings);
        });
        items.push_back({"theme." + theme.id, "Theme: " + theme.name, theme.isDark ? "Dark" : "Light", "",
                         "paintpalette", std::move(run)});
    }
}

void addDisplays(AppModel& model, const WindowState& window, Items& items) {
    // Every display yields two entries told apart by their prefix: a display with identifier 2
    // gives screen.new.2 and screen.move.2.
    for (const ScreenDescriptor& screen : model.windows().currentScreens()) {
        const std::string number = std::to_string(screen.id);
        items.push_back({"screen.new." + number, "New Window on " + screen.name, "Display", "", "display",
                         inModel(model, [id = screen.id](AppModel& owner) {
                             // A new window does not depend on the one the palette was opened in,
                             // so this works through inModel even after that window has closed;
                             // moving, below, needs the window itself.
                             owner.windows().openWindow(std::nullopt, std::nullopt, id);
                         })});
        items.push_back({"screen.move." + number, "Move Window to " + screen.name, "Display", "", "display",
                         inWindow(model, window.id(), [id = screen.id](AppModel& owner, WindowState& target) {
                             owner.windows().moveWindow(target, id);
                         })});
    }
}

void addMerges(AppModel& model, const WindowState& window, Items& items) {
    // With a single window open the loop adds nothing, since a window cannot be merged into
    // itself.
    for (const WindowState* other : model.windows().list()) {
        if (other->id() == window.id())
            continue;
        // May be null for a window without a selected tab; the title then falls back to the plain
        // word "window".
        const TabModel* selected = other->selectedTab();
        // The source is kept by identifier and looked up on running, because it may have closed
        // while the palette was open. The comparison with target repeats the check made above on
        // the windows as they are now.
        auto run = inWindow(model, window.id(), [source = other->id()](AppModel& owner, WindowState& target) {
            if (WindowState* found = owner.windows().windowWithID(source); found && found != &target)
                owner.windows().mergeWindow(*found, target);
        });
        items.push_back(
            {"merge." + other->id().description(),
             "Merge Window Here: " + (selected ? model.tabTitle(*selected) : std::string("window")),
             "Brings its tabs into this window without ending sessions", "", "arrow.triangle.merge",
             std::move(run)});
    }
}

void addOpenPanes(AppModel& model, const WindowState& window, Items& items) {
    const TabModel* paletteTab = window.selectedTab();
    // The pane the user is already in is left out of the list. Only the palette's own window
    // counts here: the focused panes of other windows are still offered.
    const std::optional<PaneID> skipped = paletteTab ? paletteTab->focusedPane : std::nullopt;
    for (const WindowState* owner : model.windows().list()) {
        for (const TabModel& tab : owner->tabs()) {
            for (const PaneID& pane : tab.layout.panes()) {
                // An empty optional equals no pane, so without a selected tab or a focused pane
                // nothing is skipped.
                if (pane == skipped)
                    continue;
                // The pane's own window is needed, not the palette's.
                auto run =
                    inWindow(model, owner->id(), [tab = tab.id, pane](AppModel& app, WindowState& target) {
                        // The pane may sit in a tab that is not selected, so its tab is brought
                        // forward before the pane gets the focus. The window is shown last, when
                        // it already presents the right pane.
                        app.selectTab(tab, target);
                        app.focus(pane, target);
                        if (WindowController* controller = app.windows().controllerFor(target))
                            controller->show();
                    });
                items.push_back({"goto." + pane.description(), "Go to Session: " + model.paneTitle(pane),
                                 model.tabTitle(tab), "", "arrow.right.circle", std::move(run)});
            }
        }
    }
}

} // namespace ravlen::PaletteSources
