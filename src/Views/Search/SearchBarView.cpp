/*
 * Shows the search field of a window as a rounded card and turns what the user does in it into
 * searches. Edits and switch clicks are written to the window state first, then the model searches
 * from that state. Changes of the state come back through sync(), which updates the controls
 * without searching, so the two directions don't feed each other. Closing hides the bar, clears
 * the search of the focused pane and returns the keyboard to it.
 */
#include "Views/Search/SearchBarView.h"

#include "AppCore/AppModel.h"
#include "AppCore/WindowState.h"
#include "TerminalCore/TerminalSession.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Kit/WindowChrome.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

namespace ravlen {

namespace {

constexpr int rowSpacing = 8;
constexpr int rowPadding = 12;
constexpr double cornerRadius = 10;

IconButton* makeIconButton(const char* symbol, const char* help, QWidget* parent) {
    auto* button = new IconButton(parent);
    button->setSymbol(symbol);
    button->setHelp(QString::fromUtf8(help));
    button->setIconSize(12);
    return button;
}

QToolButton* makeSwitch(const char* label, const char* help, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(QString::fromUtf8(label));
    button->setToolTip(QString::fromUtf8(help));
    button->setAccessibleName(QString::fromUtf8(help));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFont(Fonts::system(11));
    // Clicking a switch leaves the caret in the field, so typing can go on.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Opens the search bar of the window holding the pane on this query and steps to a match in that pane.
void showMatchesIn(AppModel& model, const PaneID& pane, const std::string& query) {
    WindowState* target = model.windows().windowContaining(pane);
    // The pane may have closed while the menu was open.
    if (target == nullptr) {
        return;
    }
    // The query must be in the state before the search, which is given nothing but the state and a
    // direction. Focus moves to the pane first as well, so that the step happens there.
    target->setSearchQuery(query);
    target->setSearchVisible(true);
    model.focus(pane, *target);
    if (WindowController* controller = target->controller()) {
        controller->show();
    }
    model.search(*target, true);
}

} // namespace

SearchBarView::SearchBarView(WindowState& state, AppModel& model, QWidget* parent)
    : ChromeWidget(parent), state_(state), model_(model) {
    // Only the rounded card is painted, so the margins and corners show what lies behind the bar.
    setAttribute(Qt::WA_NoSystemBackground);
    row_ = new QWidget(this);
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(rowPadding, 0, rowPadding, 0);
    layout->setSpacing(rowSpacing);

    auto* glass = new SymbolView(row_);
    glass->setSymbol("magnifyingglass");
    glass->setPointSize(12);
    layout->addWidget(glass, 0, Qt::AlignVCenter);

    field_ = new QLineEdit(row_);
    field_->setFrame(false);
    field_->setPlaceholderText(QStringLiteral("Search scrollback"));
    field_->setAccessibleName(QStringLiteral("Search scrollback"));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->installEventFilter(this);
    layout->addWidget(field_, 1);

    summary_ = new QLabel(row_);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setFont(Fonts::system(11));
    layout->addWidget(summary_);

    caseSwitch_ = makeSwitch("Aa", "Case sensitive", row_);
    patternSwitch_ = makeSwitch(".*", "Regular expression", row_);
    layout->addWidget(caseSwitch_);
    layout->addWidget(patternSwitch_);

    previous_ = makeIconButton("chevron.up", "Previous match", row_);
    next_ = makeIconButton("chevron.down", "Next match", row_);
    layout->addWidget(previous_);
    layout->addWidget(next_);

    counts_ = new QToolButton(row_);
    counts_->setText(QStringLiteral("All sessions"));
    counts_->setToolTip(QStringLiteral("Matches in every open session"));
    counts_->setAccessibleName(QStringLiteral("Matches in every open session"));
    counts_->setAutoRaise(true);
    counts_->setPopupMode(QToolButton::InstantPopup);
    counts_->setFocusPolicy(Qt::NoFocus);
    counts_->setFont(Fonts::system(11));
    countsMenu_ = new QMenu(counts_);
    counts_->setMenu(countsMenu_);
    layout->addWidget(counts_);

    close_ = makeIconButton("xmark", "Close search", row_);
    layout->addWidget(close_);

    // Only what the user does searches: the state's own changes (a new bar, another window's counts
    // menu) are shown without searching.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_.setSearchQuery(text.toStdString());
        searchForward();
    });
    connect(field_, &QLineEdit::returnPressed, this, [this] { searchForward(); });
    // clicked comes from the user alone, while toggled would also fire when sync() sets the
    // switch.
    connect(caseSwitch_, &QToolButton::clicked, this, [this](bool on) {
        state_.setSearchCaseSensitive(on);
        searchForward();
    });
    connect(patternSwitch_, &QToolButton::clicked, this, [this](bool on) {
        state_.setSearchRegex(on);
        searchForward();
    });
    connect(previous_, &IconButton::triggered, this, [this] { model_.search(state_, false); });
    connect(next_, &IconButton::triggered, this, [this] { searchForward(); });
    connect(close_, &IconButton::triggered, this, [this] { close(); });
    // Filled each time it opens, so the counts belong to the current query and sessions.
    connect(countsMenu_, &QMenu::aboutToShow, this, [this] { buildCountsMenu(); });

    for (auto signal : {&WindowState::searchQueryChanged, &WindowState::searchRegexChanged,
                        &WindowState::searchCaseSensitiveChanged, &WindowState::searchSummaryChanged}) {
        connect(&state_, signal, this, [this] { sync(); });
    }
    // Covers a bar that is already on screen when the search opens; showEvent() handles one that
    // has yet to appear.
    connect(&state_, &WindowState::searchVisibleChanged, this, [this] {
        if (state_.searchVisible()) {
            field_->setFocus(Qt::OtherFocusReason);
        }
    });
    // The bottom margin depends on whether the status bar is shown, so a settings change can alter
    // the size hint.
    connect(&model_.state(), &AppState::settingsChanged, this, [this] { updateGeometry(); });
    sync();
    chromeChanged();
}

void SearchBarView::sync() {
    const QString query = QString::fromStdString(state_.searchQuery());
    // An edit comes back here through searchQueryChanged with the text the field already holds.
    // Setting it again would throw the caret to the end in the middle of typing.
    if (field_->text() != query) {
        const QSignalBlocker blocker(field_);
        field_->setText(query);
    }
    summary_->setText(QString::fromStdString(state_.searchSummary()));
    // Both blockers last until the end of the method and so cover the setChecked() calls.
    const QSignalBlocker caseBlocker(caseSwitch_);
    caseSwitch_->setChecked(state_.searchCaseSensitive());
    const QSignalBlocker patternBlocker(patternSwitch_);
    patternSwitch_->setChecked(state_.searchRegex());
}

void SearchBarView::searchForward() {
    model_.search(state_, true);
}

// clear() deletes the entries of the last opening, which belong to the menu. With no matches a
// single disabled line takes their place, so the menu doesn't open empty.
QMenu* SearchBarView::buildCountsMenu() {
    countsMenu_->clear();
    const std::vector<AppModel::SearchCount> counts = model_.searchCounts(state_);
    if (counts.empty()) {
        countsMenu_->addAction(QStringLiteral("No matches in open sessions"))->setEnabled(false);
        return countsMenu_;
    }
    for (const AppModel::SearchCount& count : counts) {
        // The title is the program's or the user's: its "&" stays an ampersand.
        const QString label =
            PlainText::controlText(count.title) + QStringLiteral(" \u2014 ") + QString::number(count.count);
        // Copied because the list of counts is gone by the time an entry is chosen. The query, in
        // contrast, is read at that moment.
        const PaneID pane = count.pane;
        countsMenu_->addAction(label, this,
                               [this, pane] { showMatchesIn(model_, pane, state_.searchQuery()); });
    }
    return countsMenu_;
}

// There may be no focused pane, or a pane without a session; the bar still closes and only the
// clearing is skipped.
void SearchBarView::close() {
    state_.setSearchVisible(false);
    if (const auto pane = state_.focusedPane()) {
        if (TerminalSession* session = model_.panes().session(*pane)) {
            session->clearSearch();
        }
    }
    model_.focusCurrentPane(state_);
}

// A visible status bar sits directly below and closes off the space; without it the card needs its
// own gap to the window edge.
int SearchBarView::bottomMargin() const {
    return model_.state().settings().showStatusBar ? 0 : margin;
}

QRect SearchBarView::cardRect() const {
    return QRect(margin, margin, std::max(0, width() - 2 * margin), rowHeight);
}

// The root view takes the bar's height from this hint, so it has to agree with cardRect(): margin,
// row, then the bottom margin, which is 0 above a status bar.
QSize SearchBarView::sizeHint() const {
    return {row_->sizeHint().width() + 2 * margin, margin + rowHeight + bottomMargin()};
}

void SearchBarView::resizeEvent(QResizeEvent*) {
    row_->setGeometry(cardRect());
}

void SearchBarView::showEvent(QShowEvent*) {
    // The bar appears after the window's layout placed it; the caret follows on the next turn, once
    // the field can take focus.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the bar may have been closed before this turn came.
        if (state_.searchVisible() && isVisible()) {
            field_->setFocus(Qt::OtherFocusReason);
        }
    });
}

// The outline colour depends on the field's focus, hence the repaint. Escape is consumed, so the
// field and its parents don't act on it too.
bool SearchBarView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return ChromeWidget::eventFilter(watched, event);
}

// The palette set on the row passes to its children: Text colours the field, WindowText the
// summary and ButtonText the switches. The transparent base lets the painted card show through the
// field. Symbols and icon buttons take their colours separately. The constructor calls this last
// because it uses the finished row.
void SearchBarView::chromeChanged() {
    const WindowColours& palette = themePalette();
    QPalette colours = row_->palette();
    colours.setColor(QPalette::Text, palette.primary());
    colours.setColor(QPalette::WindowText, palette.secondaryText());
    colours.setColor(QPalette::ButtonText, palette.primary());
    colours.setColor(QPalette::PlaceholderText, palette.secondaryText());
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Window, Qt::transparent);
    row_->setPalette(colours);
    for (auto* child : row_->findChildren<SymbolView*>()) {
        child->setColour(palette.secondaryText());
    }
    for (IconButton* button : {previous_, next_, close_}) {
        button->setThemePalette(palette);
        button->setChrome(chrome());
    }
    update();
}

void SearchBarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const WindowColours& palette = themePalette();
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(shape, palette.chromeBackground());
    // A 1-point line just inside the edge.
    const QColor stroke = field_->hasFocus() ? palette.accent(0.7) : palette.hairline();
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen of width 1 is centred on its path, so the path moves in by half. For a card from 0 to
    // 100 it runs from 0.5 to 99.5 and the line covers 0 to 1. The radius shrinks from 10 to 9.5
    // to keep the corners concentric.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

} // namespace ravlen
