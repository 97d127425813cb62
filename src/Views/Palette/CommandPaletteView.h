#pragma once
// The command palette: a floating card over the window with a query field, the ranked entries and a
// footer of key hints. Each time the window state shows it, it gathers the model's entries once (a long
// host list's on another thread, joining when made), starts from an empty query and takes the keyboard. Up
// and Down move the selection (clamped), typing returns it to the first row, Return or a click runs the
// selected entry after closing the palette, and Escape closes it; closing gives the keyboard back to the
// window's focused pane.

#include "AppCore/BackgroundCalls.h"
#include "AppCore/PaletteItem.h"
#include "Views/Kit/WindowColours.h"

#include <QWidget>

#include <vector>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace ravlen {

class AppModel;
class EmptyStateView;
class KeyCaps;
class PaletteRowView;
class SymbolView;
class WindowState;

class CommandPaletteView : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 600;
    static constexpr double cornerRadius = 14;

    CommandPaletteView(WindowState& state, AppModel& model, QWidget* parent = nullptr);

    // The list's height for that many ranked entries: room for at least 3 rows, at most 352 points.
    static int listHeight(std::size_t rows);

    const std::vector<PaletteItem>& items() const { return items_; }
    const std::vector<PaletteItem>& ranked() const { return ranked_; }
    int selection() const { return selection_; }
    QLineEdit* queryField() const { return query_; }
    QLabel* countLabel() const { return count_; }
    QScrollArea* list() const { return list_; }
    EmptyStateView* emptyState() const { return empty_; }
    // The rows showing the ranked entries, in order.
    std::vector<PaletteRowView*> shownRows() const;
    // The card's 600 points and the room kept around it for the shadow.
    QSize sizeHint() const override;
    // The card inside the room kept around it for the shadow.
    QRect cardRect() const { return contentsRect(); }

    // Runs the selected entry, after closing; nothing when the selection lies outside the list.
    void runSelection();
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    QWidget* makeFooter();
    void placePieces();
    void visibilityChanged();
    void opened();
    void queryChanged();
    // The count fades in and out with the query.
    void showCount(bool shown);
    void setSelection(int selection);
    void syncRows();
    // Sizes the list's content to its rows now, shown or hidden.
    void fitListContent();
    void syncPalette();

    WindowState& state_;
    AppModel& model_;
    WindowColours palette_;
    std::vector<PaletteItem> items_;
    std::vector<PaletteItem> ranked_;
    int selection_ = 0;

    QWidget* queryBar_ = nullptr;
    QWidget* footer_ = nullptr;
    SymbolView* commandIcon_ = nullptr;
    QLineEdit* query_ = nullptr;
    QLabel* count_ = nullptr;
    QGraphicsOpacityEffect* countOpacity_ = nullptr;
    QVariantAnimation* countFade_ = nullptr;
    bool countShown_ = false;
    std::vector<QWidget*> hairlines_;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<PaletteRowView*> rows_; // a pool, reused from one query to the next
    EmptyStateView* empty_ = nullptr;
    std::vector<KeyCaps*> hintCaps_;
    std::vector<QLabel*> secondaryLabels_; // the footer's texts
    QLabel* productName_ = nullptr;

    static constexpr const char* laterHostsCall = "hosts";
    BackgroundCalls calls_{this}; // declared last: stopped first
};

} // namespace ravlen
