#pragma once
// The strip along the bottom of a window that describes its focused pane: local or remote host,
// directory, git branch, the command that just finished, the running task with its load and memory, a
// process that is not running, the encoding and the terminal size. It shows information only and has no
// background of its own. Recomputed on the model's tick and on every change of what it reads; its item
// widgets are made once per item and updated in place.

#include "Support/Uuid.h"
#include "Views/Kit/CoalescedCall.h"
#include "Views/Panes/PaneSessionWatch.h"
#include "Views/StatusBar/StatusBarItems.h"

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace ravlen {

class AppModel;
class StatusItemView;
class TerminalSession;
class WindowState;

class StatusBarView : public QWidget {
public:
    static constexpr int horizontalPadding = 12;
    static constexpr int itemSpacing = 12;
    static constexpr int minimumGap = 8;

    StatusBarView(WindowState& state, AppModel& model, QWidget* parent = nullptr);

    // The items shown now, left to right (a completion fading out is not among them).
    std::vector<const StatusItemView*> shownItems() const;
    // The item with this help text while it shows, else none.
    const StatusItemView* shownItem(const std::string& help) const;
    const StatusBarItems::Content& content() const { return content_; }
    // Recomputes now instead of on the next turn.
    void syncNow();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void connectSignals();
    void scheduleSync();
    void sync();
    StatusBarItems::Inputs gatherInputs();
    StatusItemView* viewFor(const StatusBarItems::Item& item);
    void updateCompletion(const std::optional<Uuid>& completionID);
    // The items shown, left to right: the leading ones, the completion's capsule, the trailing ones.
    std::vector<StatusItemView*> orderedItems() const;
    void layoutItems();

    WindowState& state_;
    AppModel& model_;
    CoalescedCall syncCall_{*this, [this] { sync(); }};
    StatusBarItems::Content content_;
    std::optional<Uuid> completionID_;
    PaneSessionWatch sessionWatch_;
    std::map<std::string, StatusItemView*> views_; // by help text
    std::vector<StatusItemView*> leading_;
    std::vector<StatusItemView*> trailing_;
    StatusItemView* capsule_ = nullptr;
    QVariantAnimation* capsuleAnimation_ = nullptr;
};

} // namespace ravlen
