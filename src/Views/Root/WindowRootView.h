#pragma once
// The whole content of a window: the backdrop, the title row (the tab strip, or in focus mode a thin
// peek strip), the banner stack, the main row (sidebar, pane canvas, inspector card), the search and
// status bars, the command palette's overlay and the sheet. It owns no data: every piece is read from
// the window state and the model, made once and updated in place on coalesced change signals. The
// pieces of later parts of the window plug into their slots.

#include "AppCore/WindowState.h"
#include "Support/Identifiers.h"
#include "Views/Kit/CoalescedCall.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/WindowColours.h"
#include "Views/Root/RootLayout.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace ravlen {

class AppModel;
class BannerStack;
class ChromeAnimator;
class ChromeBackground;
class InspectorCard;
class PaletteOverlay;
class WindowState;

class WindowRootView : public QWidget {
    Q_OBJECT

public:
    WindowRootView(WindowState& state, AppModel& model, QWidget* parent = nullptr);
    ~WindowRootView() override;

    // The values handed down to every view of the window.
    WindowColours currentPalette() const;
    ChromeContext currentChrome() const;
    int ambientPhase() const { return ambientPhase_; }
    int titleRowHeight() const;
    void setWindowTranslucent(bool translucent);

    // Slots for the pieces that come with their own parts of the window. Each takes ownership.
    void setTitleBar(QWidget* bar);
    void setSidebar(QWidget* sidebar);
    void setCanvas(QWidget* canvas);
    void setSearchBar(QWidget* bar);
    void setStatusBar(QWidget* bar);
    void setCommandPalette(QWidget* palette);
    void setSheetHost(QWidget* host);

    QWidget* titleBar() const { return titleBar_; }
    QWidget* peekStrip() const { return peekStrip_; }
    QWidget* canvas() const { return canvas_; }
    QWidget* statusBar() const { return statusBar_; }
    InspectorCard* inspectorCard() const { return inspectorCard_; }
    PaletteOverlay* paletteOverlay() const { return paletteOverlay_; }
    ChromeBackground* backdrop() const { return backdrop_; }
    BannerStack& banners() { return *banners_; }
    // The layout of the last sync; the chrome may still be moving towards it.
    const RootLayoutResult& layoutResult() const { return layout_; }
    // Lays out now instead of on the next turn, and ends any chrome animation.
    void syncNow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectSignals();
    void scheduleSync();
    void sync(bool animate);
    void syncInspector();
    void selectedTabChanged();
    void focusOrCompletionMayHaveChanged();
    void updateControllerTitle();
    void peekChanged();
    void dimClicked();

    WindowState& state_;
    AppModel& model_;
    int ambientPhase_ = 0;
    CoalescedCall syncCall_{*this, [this] { sync(true); }};
    std::optional<ChromeLayout> lastChrome_;
    std::optional<Uuid> lastBannerID_;
    std::optional<PaneID> lastFocusedPane_;
    std::optional<Uuid> lastCompletionID_;
    RootLayoutResult layout_;

    ChromeBackground* backdrop_ = nullptr;
    QWidget* titleBar_ = nullptr;
    QWidget* peekStrip_ = nullptr;
    std::unique_ptr<BannerStack> banners_;
    QWidget* sidebar_ = nullptr;
    QWidget* canvas_ = nullptr;
    InspectorCard* inspectorCard_ = nullptr;
    std::optional<InspectorKind> inspectorKind_;
    QWidget* searchBar_ = nullptr;
    QWidget* statusBar_ = nullptr;
    PaletteOverlay* paletteOverlay_ = nullptr;
    QWidget* sheetHost_ = nullptr;
    ChromeAnimator* animator_ = nullptr;
};

} // namespace ravlen
