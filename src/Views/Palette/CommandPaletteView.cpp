/*
 * Shows the command palette as a floating card with a query field, a list of ranked entries and a
 * footer of key hints. Opening gathers the entries from the model, and each change of the query
 * ranks them again, refills a fixed pool of row widgets, resizes the card and selects the first
 * row. The row at an index stands for the ranked entry at the same index, which is how clicks and
 * the keyboard find what to run. The keyboard stays in the query field, whose navigation keys are
 * caught by an event filter. Closing drops the entries.
 */
#include "Views/Palette/CommandPaletteView.h"

#include "AppCore/AppModel.h"
#include "AppCore/WindowState.h"
#include "Views/Kit/EmptyStateView.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/KeyCaps.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/Surfaces.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/Palette/PaletteRowView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <iterator>

namespace ravlen {

namespace {

// Room around the card for its shadow (black at 38 %, blurred 30 points, 14 points down).
constexpr int shadowBlur = 30;
constexpr int shadowDrop = 14;
// The drop moves room from the top to the bottom: 30 - 14 = 16 above, 30 + 14 = 44 below, and 30
// on either side.
const QMargins shadowRoom(shadowBlur, shadowBlur - shadowDrop, shadowBlur, shadowBlur + shadowDrop);

// A strip one pixel high. Its colour is a plain field that triggers no repaint, so whoever sets it
// must call update as well.
class Hairline : public QWidget {
public:
    explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

void setTextColour(QWidget& widget, const QColor& colour) {
    QPalette colours = widget.palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    widget.setPalette(colours);
}

} // namespace

CommandPaletteView::CommandPaletteView(WindowState& state, AppModel& model, QWidget* parent)
    : QWidget(parent), state_(state), model_(model) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Command palette"));
    setContentsMargins(shadowRoom);
    // The widgets must exist before the two sync calls, which write colours and rows into them.
    buildLayout();
    syncPalette();
    syncRows();
    for (auto signal : {&AppState::settingsChanged, &AppState::systemIsDarkChanged,
                        &AppState::increaseContrastChanged, &AppState::reduceMotionChanged}) {
        connect(&model_.state(), signal, this, &CommandPaletteView::syncPalette);
    }
    connect(&state_, &WindowState::paletteVisibleChanged, this, &CommandPaletteView::visibilityChanged);
    // The palette may already be visible when this view is made, in which case no change signal
    // will come to open it.
    if (state_.paletteVisible())
        opened();
}

int CommandPaletteView::listHeight(std::size_t rows) {
    // At least three rows of height are kept, so 0, 1 and 3 entries give the same list, with room
    // for the empty message. Each row counts one extra pixel for the layout's spacing, and 12 is
    // the 6 pixel margin above and below. Beyond 352 the list scrolls.
    const int shown = static_cast<int>(std::max<std::size_t>(rows, 3));
    return std::min(shown * (PaletteRowView::rowHeight + 1) + 12, 352);
}

void CommandPaletteView::buildLayout() {
    // The card's five pieces are stacked by hand (`placePieces`): the list's height changes while the
    // palette is hidden, when a layout would not hear of it.
    queryBar_ = new QWidget(this);
    auto* queryRow = new QHBoxLayout(queryBar_);
    queryRow->setContentsMargins(16, 13, 16, 13);
    queryRow->setSpacing(10);
    commandIcon_ = new SymbolView(queryBar_);
    commandIcon_->setSymbol("command");
    commandIcon_->setPointSize(15);
    query_ = new QLineEdit(queryBar_);
    query_->setFrame(false);
    query_->setPlaceholderText(QStringLiteral("Type a command, host, snippet, workspace\u2026"));
    query_->setFont(Fonts::system(15));
    query_->setAccessibleName(QStringLiteral("Command palette search"));
    query_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Lets eventFilter take the arrows, Enter and Escape before the field does, so the list can be
    // driven without ever having the focus.
    query_->installEventFilter(this);
    connect(query_, &QLineEdit::textChanged, this, &CommandPaletteView::queryChanged);
    count_ = new QLabel(queryBar_);
    count_->setFont(Fonts::system(11));
    count_->setTextFormat(Qt::PlainText);
    count_->hide();
    countOpacity_ = new QGraphicsOpacityEffect(count_);
    countOpacity_->setOpacity(0);
    count_->setGraphicsEffect(countOpacity_);
    countFade_ = new QVariantAnimation(this);
    connect(countFade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { countOpacity_->setOpacity(value.toDouble()); });
    // The fade may have been turned round before it ended, so the label is hidden only if it is
    // still meant to be gone.
    connect(countFade_, &QVariantAnimation::finished, this, [this] {
        if (!countShown_)
            count_->hide();
    });
    queryRow->addWidget(commandIcon_);
    queryRow->addWidget(query_, 1);
    queryRow->addWidget(count_);
    hairlines_.push_back(new Hairline(this));

    list_ = new QScrollArea(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    rowsLayout_ = new QVBoxLayout(content);
    rowsLayout_->setContentsMargins(6, 6, 6, 6);
    rowsLayout_->setSpacing(1);
    // The rows are made once and then only refilled, shown or hidden, so typing creates no
    // widgets. The pool's size is the limit on results: shownRows and setSelection index it by
    // positions in the ranking.
    for (std::size_t index = 0; index < PaletteRanking::maximumRows; ++index) {
        auto* row = new PaletteRowView(content);
        row->hide();
        connect(row, &PaletteRowView::clicked, this, [this, index] {
            setSelection(static_cast<int>(index));
            runSelection();
        });
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    empty_ = new EmptyStateView(content);
    empty_->setContentsMargins(0, 10, 0, 10);
    empty_->setContent(
        "questionmark.circle", QStringLiteral("No matching command"),
        QStringLiteral("Try a shorter query: actions, hosts, snippets, workspaces and themes are "
                       "searched by name."));
    empty_->hide();
    rowsLayout_->addWidget(empty_);
    // Takes up the spare height when there are few rows, so they stay at the top at their own
    // size.
    rowsLayout_->addStretch(1);
    list_->setWidget(content);
    content->setAutoFillBackground(false); // the scroll area turned it on: the card shows through
    hairlines_.push_back(new Hairline(this));
    footer_ = makeFooter();
}

// The caps and labels are also kept in lists, through which syncPalette recolours them when the
// theme changes.
QWidget* CommandPaletteView::makeFooter() {
    auto* footer = new QWidget(this);
    footer->setAccessibleName(QString());
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(12);
    const std::pair<const char*, const char*> hints[] = {
        {"\u2191\u2193", "Navigate"}, {"Enter", "Run"}, {"esc", "Close"}};
    for (const auto& [key, label] : hints) {
        auto* hint = new QHBoxLayout;
        hint->setSpacing(5);
        auto* caps = new KeyCaps(footer);
        caps->setText(QString::fromUtf8(key));
        auto* text = new QLabel(QString::fromUtf8(label), footer);
        text->setFont(Fonts::system(10));
        hint->addWidget(caps);
        hint->addWidget(text);
        row->addLayout(hint);
        hintCaps_.push_back(caps);
        secondaryLabels_.push_back(text);
    }
    row->addStretch(1);
    productName_ = new QLabel(QStringLiteral("Ravlen"), footer);
    productName_->setFont(Fonts::system(10, QFont::Medium));
    row->addWidget(productName_);
    return footer;
}

// Adds up the same five heights that placePieces hands out, the two single pixels being the
// hairlines; a change to one needs the same change in the other. The shadow's room adds 60 to the
// width and 16 + 44 = 60 to the height.
QSize CommandPaletteView::sizeHint() const {
    const int card =
        queryBar_->sizeHint().height() + 1 + listHeight(ranked_.size()) + 1 + footer_->sizeHint().height();
    return {cardWidth + shadowRoom.left() + shadowRoom.right(),
            card + shadowRoom.top() + shadowRoom.bottom()};
}

void CommandPaletteView::placePieces() {
    // The contents margins hold the shadow's room, so this rectangle is the card alone.
    const QRect card = contentsRect();
    int top = card.top();
    const auto place = [&](QWidget* piece, int height) {
        piece->setGeometry(card.left(), top, card.width(), height);
        top += height;
    };
    place(queryBar_, queryBar_->sizeHint().height());
    place(hairlines_[0], 1);
    place(list_, listHeight(ranked_.size()));
    place(hairlines_[1], 1);
    place(footer_, footer_->sizeHint().height());
}

void CommandPaletteView::resizeEvent(QResizeEvent*) {
    placePieces();
}

std::vector<PaletteRowView*> CommandPaletteView::shownRows() const {
    // Needs a ranking no longer than the pool; the rows past its end are the hidden ones.
    return {rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(ranked_.size())};
}

void CommandPaletteView::visibilityChanged() {
    if (state_.paletteVisible()) {
        opened();
        return;
    }
    // The entries hold callbacks into the model; none outlives the opening it was gathered for.
    calls_.stop(laterHostsCall);
    // With the ranking empty runSelection finds nothing to run. The row widgets keep their old
    // content until the next opening refills them.
    items_.clear();
    ranked_.clear();
    // The keyboard goes back to the pane only if the field had it, so hiding the palette does not
    // take it from another widget.
    const bool hadKeyboard = query_->hasFocus();
    if (hadKeyboard)
        model_.focusCurrentPane(state_);
}

void CommandPaletteView::opened() {
    syncPalette();
    AppModel::PaletteGathering gathered = model_.gatherPaletteItems(state_);
    items_ = std::move(gathered.items);
    // Entries have to be prepared before they are ranked; those that come later are prepared on
    // their own thread.
    PaletteRanking::prepare(items_);
    if (gathered.laterHosts) {
        // A long host list's entries are made on another thread and join the list when they come; the
        // query typed by then is ranked again.
        calls_.run(
            laterHostsCall,
            [make = std::move(gathered.laterHosts)](std::stop_token) {
                std::vector<PaletteItem> hosts = make();
                PaletteRanking::prepare(hosts);
                return hosts;
            },
            [this, at = gathered.hostsAt](std::vector<PaletteItem> hosts) {
                // The place was fixed when the entries were gathered, and is limited to the
                // present size: a place of 12 in a list of 10 becomes 10, the end. An iterator
                // past the end would be undefined.
                items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(at, items_.size())),
                              std::make_move_iterator(hosts.begin()), std::make_move_iterator(hosts.end()));
                queryChanged();
            });
    }
    // Clearing an empty field emits no textChanged, so that case ranks directly. Either way a
    // leftover query is gone and the fresh entries are ranked once.
    if (query_->text().isEmpty())
        queryChanged();
    else
        query_->clear(); // re-ranks through the text change
    query_->setFocus(Qt::PopupFocusReason);
}

void CommandPaletteView::queryChanged() {
    const std::string query = query_->text().toStdString();
    ranked_ = PaletteRanking::ranked(items_, query);
    count_->setText(QString::number(ranked_.size()));
    showCount(!query.empty());
    // syncRows takes the mark off the rows it fills, so the old index no longer means anything.
    // Without the reset, setSelection(0) would return early when row 0 was selected before, and no
    // row would be marked.
    selection_ = -1;
    syncRows();
    setSelection(0);
}

void CommandPaletteView::showCount(bool shown) {
    if (shown == countShown_)
        return;
    // Set before the animation starts, because the finished handler reads it. The fade begins at
    // the opacity reached so far, so a reversal midway does not jump.
    countShown_ = shown;
    if (shown)
        count_->show();
    Animations::run(*countFade_, countOpacity_->opacity(), shown ? 1.0 : 0.0,
                    Animations::animation(model_.state().motion(), MotionSpec::snappy));
}

// The order matters: rows are shown or hidden first, the content is fitted to them next, and the
// view takes its size last. Selection is left to the caller.
void CommandPaletteView::syncRows() {
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        PaletteRowView* row = rows_[index];
        if (index < ranked_.size()) {
            row->setContent(ranked_[index]);
            row->setSelected(false);
            row->show();
        } else {
            row->hide();
        }
    }
    empty_->setVisible(ranked_.empty());
    fitListContent();
    list_->verticalScrollBar()->setValue(0);
    setFixedSize(sizeHint());
    // A view that keeps its size gets no resize event, so the pieces are placed here as well.
    placePieces();
}

void CommandPaletteView::fitListContent() {
    // The scroll area fits its content to the rows only on a layout request that reaches it while it
    // shows. Rows changed while the palette was hidden would otherwise be laid out, when it opens, into
    // the content's old height (that of the last query's few rows) and lie on top of one another.
    QWidget& content = *list_->widget();
    // Never lower than the list itself, so a few rows or the empty message still fill the visible
    // part. The width is left to the scroll area.
    const int height = std::max(content.minimumSizeHint().height(), listHeight(ranked_.size()));
    if (content.height() != height)
        content.resize(content.width(), height);
    rowsLayout_->activate();
}

void CommandPaletteView::setSelection(int selection) {
    if (selection == selection_)
        return;
    // The old index is checked against the pool and the new one against the ranking. On an empty
    // ranking selection_ still becomes 0, but no row is marked.
    if (selection_ >= 0 && selection_ < static_cast<int>(rows_.size()))
        rows_[static_cast<std::size_t>(selection_)]->setSelected(false);
    selection_ = selection;
    if (selection_ >= 0 && selection_ < static_cast<int>(ranked_.size())) {
        PaletteRowView* row = rows_[static_cast<std::size_t>(selection_)];
        row->setSelected(true);
        // A row that was just shown may not have its place yet; laying out now gives
        // ensureWidgetVisible a position to scroll to.
        list_->widget()->layout()->activate();
        list_->ensureWidgetVisible(row, 0, 0);
    }
}

void CommandPaletteView::runSelection() {
    if (selection_ < 0 || selection_ >= static_cast<int>(ranked_.size()))
        return;
    // Closing drops the entries, and the entry may close this window: keep its callback first.
    const std::function<void()> run = ranked_[static_cast<std::size_t>(selection_)].run;
    // Closing comes first so that the command starts with the palette gone and the keyboard
    // already back in the pane, and can move the focus itself without having that undone.
    close();
    if (run)
        run();
}

void CommandPaletteView::close() {
    state_.setPaletteVisible(false);
    // Unlike visibilityChanged, this does not ask whether the query field had the keyboard.
    model_.focusCurrentPane(state_);
}

bool CommandPaletteView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != query_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Never negative: with no entries it is 0, so Down stays at 0. With five entries it is 4, and
    // both arrows stop at the ends instead of wrapping round.
    const int last = std::max(static_cast<int>(ranked_.size()) - 1, 0);
    switch (key->key()) {
    case Qt::Key_Down:
        setSelection(std::min(selection_ + 1, last));
        return true;
    case Qt::Key_Up:
        setSelection(std::max(selection_ - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runSelection();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        // Other keys pass through to the field, which is how typing reaches the query.
        return QWidget::eventFilter(watched, event);
    }
}

// Works out the window's colours anew and passes them to each piece by hand, along with the motion
// setting for the rows. It runs on opening too, so a palette hidden for a while starts with
// current colours.
void CommandPaletteView::syncPalette() {
    palette_ = windowColours(model_, state_);
    commandIcon_->setColour(palette_.accent());
    QPalette fieldColours = query_->palette();
    fieldColours.setColor(QPalette::Text, palette_.primary());
    fieldColours.setColor(QPalette::PlaceholderText, palette_.secondaryText());
    fieldColours.setColor(QPalette::Base, Qt::transparent);
    fieldColours.setColor(QPalette::Highlight, palette_.accent(0.35));
    query_->setPalette(fieldColours);
    setTextColour(*count_, palette_.secondaryText());
    for (QLabel* label : secondaryLabels_)
        setTextColour(*label, palette_.secondaryText());
    setTextColour(*productName_, palette_.secondaryText(0.7));
    for (KeyCaps* caps : hintCaps_)
        caps->setThemePalette(palette_);
    for (PaletteRowView* row : rows_) {
        row->setThemePalette(palette_);
        row->setMotion(model_.state().motion());
    }
    empty_->setThemePalette(palette_);
    for (QWidget* line : hairlines_) {
        // The cast holds because buildLayout puts nothing but Hairline objects into this list.
        static_cast<Hairline*>(line)->colour = palette_.hairline();
        line->update();
    }
    update();
}

void CommandPaletteView::mousePressEvent(QMouseEvent* event) {
    // The card keeps its clicks; one in the shadow's room reaches the dimming behind and closes.
    if (contentsRect().contains(event->position().toPoint()))
        event->accept();
    else
        event->ignore();
}

void CommandPaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = contentsRect();
    // The shadow is painted first, so the card covers its inner part. The alpha of 97 is 38 % of
    // 255, rounded.
    Surfaces::paintShadow(painter, card, cornerRadius, QColor(0, 0, 0, 97), shadowBlur,
                          QPointF(0, shadowDrop));
    Surfaces::paintFloatingSurface(painter, card, cornerRadius, palette_, palette_.hairline());
}

} // namespace ravlen
