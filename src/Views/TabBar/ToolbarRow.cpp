/*
 * Shows the toolbar's action buttons in the order the app state gives and keeps one button per
 * action for reuse. sync() makes what is missing, refreshes what is shown, hides the rest and then
 * places the visible buttons from left to right. sizeHint() is computed from the same shown_ list,
 * so the size asked of the layout matches the places given out.
 */
#include "Views/TabBar/ToolbarRow.h"

#include "AppCore/ActionDoor.h"
#include "AppCore/ActionState.h"
#include "AppCore/AppState.h"
#include "Views/Kit/IconButton.h"
#include "Views/TabBar/ActionTexts.h"
#include "Views/TabBar/InsertionTransition.h"

namespace ravlen {

ToolbarRow::ToolbarRow(WindowState& state, const AppState& app, Scheduler& scheduler, ActionDoor& door,
                       QWidget* parent)
    : ChromeWidget(parent), state_(state), app_(app), scheduler_(scheduler), door_(door) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

IconButton* ToolbarRow::button(AppAction action) const {
    const auto found = buttons_.find(action);
    return found == buttons_.end() ? nullptr : found->second;
}

// The button stays in buttons_ after its action leaves the toolbar; it is hidden, and used again
// if the action returns.
IconButton* ToolbarRow::makeButton(AppAction action) {
    auto* made = new IconButton(this, &scheduler_);
    made->setObjectName(QString::fromStdString(std::string(caseText(action))));
    made->setSymbol(AppActions::symbol(action));
    made->setHelp(ActionTexts::title(action));
    made->setIconSize(12);
    made->setRichTip(true);
    made->setTipAlignment(Qt::AlignBottom | Qt::AlignRight);
    connect(made, &IconButton::triggered, this, [this, action] { door_.perform(action, &state_); });
    buttons_[action] = made;
    return made;
}

void ToolbarRow::sync(bool animate) {
    const bool transitions = animate && isVisible();
    const std::vector<AppAction> actions = app_.toolbarActions();
    std::vector<IconButton*> shown;
    for (AppAction action : actions) {
        IconButton* each = button(action);
        if (each == nullptr) {
            each = makeButton(action);
        }
        // A name stored twice shows one button.
        if (std::find(shown.begin(), shown.end(), each) != shown.end()) {
            continue;
        }
        const bool active = ActionState::isActive(action, state_);
        each->setThemePalette(themePalette());
        each->setChrome(chrome());
        each->setShortcut(ActionTexts::shortcut(action, app_.settings()));
        each->setActive(active);
        each->setTint(active ? std::optional(themePalette().accent()) : std::nullopt);
        shown.push_back(each);
    }
    std::vector<IconButton*> arriving;
    for (const auto& [action, each] : buttons_) {
        const bool visible = std::find(shown.begin(), shown.end(), each) != shown.end();
        // isVisibleTo() ignores whether the row itself is on screen. With isVisible(), a hidden
        // row would take all its buttons for newly arriving ones.
        if (visible == each->isVisibleTo(this)) {
            continue;
        }
        if (visible) {
            arriving.push_back(each);
        } else if (transitions) {
            // Started while the button is still shown, before setVisible() hides it.
            InsertionTransition::leave(*each, chrome().motion);
        }
        each->setVisible(visible);
    }
    shown_ = std::move(shown);
    int x = 0;
    for (IconButton* each : shown_) {
        const QSize size = each->sizeHint();
        each->setGeometry(x, 0, size.width(), size.height());
        x += size.width() + spacing;
    }
    // The size hint depends on shown_, so the surrounding layout has to be told to ask again.
    updateGeometry();
    if (transitions) {
        // Runs after the placing above, so an arriving button already has its final geometry.
        for (IconButton* each : arriving) {
            InsertionTransition::enter(*each, chrome().motion);
        }
    }
}

QSize ToolbarRow::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const IconButton* each : shown_) {
        width += each->sizeHint().width();
        height = std::max(height, each->sizeHint().height());
    }
    // Three buttons have two gaps. The check also keeps the unsigned size() - 1 from wrapping
    // round when nothing is shown.
    if (!shown_.empty()) {
        width += spacing * static_cast<int>(shown_.size() - 1);
    }
    return QSize(width, height);
}

} // namespace ravlen
