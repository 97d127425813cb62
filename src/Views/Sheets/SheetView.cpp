/*
 * Gives the sheets their common parts: builders for labels, previews and buttons, colours that
 * follow the window, and keyboard handling that stays inside the sheet. The builders tag widgets
 * with a tone, and applyTones turns the tags into colours, both when a tag is set and when
 * setThemePalette brings new colours. Before the first palette it does nothing, so a sheet can be
 * built without one. buttonRow also records the cancel and default buttons, so a sheet has to call
 * it before Escape and Return can press anything.
 */
#include "Views/Sheets/SheetView.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Sheets/SheetFocusRing.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace ravlen {

namespace {

// The dynamic property that holds a widget's Tone as an int. A widget without it takes its text
// colour from the sheet's general palette.
constexpr const char* toneProperty = "sheetTone";
// How strongly a disabled control's text shows: faint enough that a button which does nothing yet
// reads as off in either appearance.
constexpr double disabledTextOpacity = 0.35;

// `colour` for the text of enabled controls, faded for disabled ones.
void setTextRole(QPalette& colours, QPalette::ColorRole role, const QColor& colour) {
    // Active and Inactive get the same colour, so the text does not change when the window loses
    // activation.
    colours.setColor(QPalette::Active, role, colour);
    colours.setColor(QPalette::Inactive, role, colour);
    QColor faded = colour;
    // The opacity multiplies the colour's own: a colour at alpha 0.6 comes out at 0.6 × 0.35 =
    // 0.21 when disabled.
    faded.setAlphaF(colour.alphaF() * static_cast<float>(disabledTextOpacity));
    colours.setColor(QPalette::Disabled, role, faded);
}

// The faint rounded field under previews: the primary colour at 6 %.
class FieldBackground final : public QWidget {
public:
    explicit FieldBackground(QWidget* parent) : QWidget(parent) {}
    // Set by applyTones, which must also call update(), since assigning the colour repaints
    // nothing.
    QColor fill;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

QColor toneColour(const WindowColours& palette, SheetView::Tone tone) {
    switch (tone) {
    case SheetView::Tone::secondary:
        return palette.secondaryText();
    case SheetView::Tone::error:
        return toQColor(palette.errorTone());
    case SheetView::Tone::primary:
        break;
    }
    return palette.primary();
}

} // namespace

// The ring belongs to the sheet through its Qt parent and works from signals and events, so no
// pointer to it is kept.
SheetView::SheetView(QWidget* parent) : QWidget(parent) {
    // The style rings buttons, fields and check boxes; scroll areas get the sheet's own ring.
    new SheetFocusRing(this);
}

// Walks the focus chain once round, from the sheet back to itself. The chain covers the whole
// window, so widgets outside the sheet are skipped. isVisibleTo asks whether a control would show
// if the sheet did, so the answer holds for a sheet that is not on screen yet. With no match the
// result is the cancel button, or null if no button row was made.
QWidget* SheetView::firstControl() const {
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            widget->isVisibleTo(this))
            return widget;
    }
    return cancelButton_;
}

// The palette is kept as well as applied, so that widgets tagged later get their colours from it.
void SheetView::setThemePalette(const WindowColours& palette) {
    palette_ = palette;
    paletteSet_ = true;
    applyTones();
}

void SheetView::applyTones() {
    if (!paletteSet_)
        return;
    QPalette colours = this->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        setTextRole(colours, role, palette_.primary());
    colours.setColor(QPalette::Base, palette_.theme.isDark ? QColor(40, 40, 44) : QColor(255, 255, 255));
    colours.setColor(QPalette::Button, palette_.theme.isDark ? QColor(64, 64, 70) : QColor(236, 236, 240));
    colours.setColor(QPalette::PlaceholderText, palette_.secondaryText(0.7));
    colours.setColor(QPalette::Highlight, palette_.accent());
    // Set before the loop: children inherit these colours, and tagged widgets then put their own
    // text roles on top.
    setPalette(colours);
    for (QWidget* widget : findChildren<QWidget*>()) {
        const QVariant tone = widget->property(toneProperty);
        if (tone.isValid()) {
            QPalette own = widget->palette();
            const QColor colour = toneColour(palette_, static_cast<Tone>(tone.toInt()));
            // Labels draw their text with WindowText and buttons with ButtonText; setting both
            // lets one tone serve either kind of widget.
            setTextRole(own, QPalette::WindowText, colour);
            setTextRole(own, QPalette::ButtonText, colour);
            widget->setPalette(own);
            if (auto* symbol = qobject_cast<SymbolView*>(widget))
                symbol->setColour(toneColour(palette_, static_cast<Tone>(tone.toInt())));
        }
        // FieldBackground has no Q_OBJECT macro, so qobject_cast cannot be used to find it.
        if (auto* field = dynamic_cast<FieldBackground*>(widget)) {
            field->fill = palette_.primary(0.06);
            field->update();
        }
    }
}

// The tag stays on the widget, so each later palette colours it again. An existing widget may be
// given a new tone at any time, as the colours are applied at once.
void SheetView::setTone(QWidget& widget, Tone tone) {
    widget.setProperty(toneProperty, static_cast<int>(tone));
    applyTones();
}

QLabel* SheetView::label(const std::string& text, double points, Tone tone, bool bold) {
    auto* shown = new QLabel(this);
    // Plain text keeps Qt from reading markup in names and other outside text: "<b>" shows as
    // those three characters.
    shown->setTextFormat(Qt::PlainText);
    shown->setText(QString::fromStdString(text));
    shown->setWordWrap(true);
    shown->setFont(Fonts::system(points, bold ? QFont::DemiBold : QFont::Normal));
    setTone(*shown, tone);
    return shown;
}

QLabel* SheetView::headline(const std::string& text, Tone tone) {
    return label(text, 13, tone, true);
}

// Returns the title label, while the widget to put in a layout is the holder, handed out through
// `row`. A caller that passes null for `row` does not get the holder.
QLabel* SheetView::headlineWithIcon(const std::string& symbol, const std::string& text, Tone tone,
                                    QWidget** row) {
    auto* holder = new QWidget(this);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new SymbolView(holder);
    icon->setSymbol(symbol);
    icon->setPointSize(15);
    icon->setObjectName(QStringLiteral("sheetIcon"));
    setTone(*icon, tone);
    layout->addWidget(icon, 0, Qt::AlignTop);
    QLabel* title = headline(text, tone);
    // headline makes its label a child of the sheet; it is moved under the holder, whose layout
    // places it beside the icon.
    title->setParent(holder);
    layout->addWidget(title, 1);
    if (row)
        *row = holder;
    return title;
}

// Returns the scroll area, which is what the caller lays out; the label inside is handed out
// through `content` unless that is null. The area grows with the layout between the two heights.
QScrollArea* SheetView::monospaceField(const std::string& text, int minimumHeight, int maximumHeight,
                                       const QString& accessibleName, QLabel** content) {
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The label wraps its lines to the field's width, so only vertical scrolling is offered.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setAccessibleName(accessibleName);
    area->viewport()->setAutoFillBackground(false);
    auto* background = new FieldBackground(area);
    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* shown = new QLabel(background);
    shown->setTextFormat(Qt::PlainText);
    shown->setText(QString::fromStdString(text));
    shown->setWordWrap(true);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    shown->setFont(mono);
    shown->setAccessibleName(accessibleName);
    setTone(*shown, Tone::primary);
    layout->addWidget(shown);
    // Takes up the spare height under a short text, so the label stays at the top of the field.
    layout->addStretch();
    area->setWidget(background);
    area->setMinimumHeight(minimumHeight);
    area->setMaximumHeight(maximumHeight);
    if (content)
        *content = shown;
    applyTones();
    return area;
}

QPushButton* SheetView::button(const std::string& title) {
    auto* made = new QPushButton(PlainText::controlText(title), this);
    // Not Qt's auto-default: the sheet itself decides what Return presses (keyPressEvent).
    made->setAutoDefault(false);
    made->setDefault(false);
    return made;
}

// Puts the buttons at the right end, Cancel first, and remembers which ones Escape and Return
// press. The default button is not marked as Qt's default, and it may be null, in which case
// Return does nothing. The returned row has no parent until the caller adds it to a layout.
QHBoxLayout* SheetView::buttonRow(QPushButton* cancel, std::initializer_list<QPushButton*> others,
                                  QPushButton* defaultButton) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(cancel);
    // Tab walks the buttons as they stand in the row, whatever order the sheet made them in.
    QWidget* before = cancel;
    for (QPushButton* each : others) {
        row->addWidget(each);
        // Each call places one button straight after the one before it: Cancel with {Paste, main}
        // gives Cancel, Paste, main.
        setTabOrder(before, each);
        before = each;
    }
    cancelButton_ = cancel;
    defaultButton_ = defaultButton;
    return row;
}

// Gets the keys that the focused control did not use itself, as Qt passes those up to the parent.
void SheetView::keyPressEvent(QKeyEvent* event) {
    // Enter on the number pad carries KeypadModifier, so that flag is masked out; with Shift,
    // Ctrl, Alt or Meta held, neither Escape nor Return acts.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Escape && cancelButton_ != nullptr) {
        cancelButton_->click();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        returnPressed();
        return;
    }
    // Nothing typed in a sheet ever reaches the window behind it.
    event->accept();
}

void SheetView::returnPressed() {
    // A sheet whose Return does nothing names no default button: a button with the ring is pressed
    // with Space or the mouse there.
    if (defaultButton_ == nullptr)
        return;
    // As in every Linux dialog, Return acts on the button that holds the keyboard, so a ring on
    // Cancel never pastes or runs anything; the default button answers Return from anywhere else.
    QWidget* focused = QApplication::focusWidget();
    if (auto* ringed = qobject_cast<QAbstractButton*>(focused); ringed && isAncestorOf(ringed)) {
        // A disabled button that holds the keyboard uses up Return without effect; it does not
        // fall through to the default button.
        if (ringed->isEnabled())
            ringed->click();
        return;
    }
    if (defaultButton_->isEnabled())
        defaultButton_->click();
}

// Qt calls this for Tab and Shift+Tab. The sheet picks the next control among its own and returns
// true on every path, which tells Qt the move is done, so the keyboard does not wander into the
// window behind.
bool SheetView::focusNextPrevChild(bool next) {
    std::vector<QWidget*> controls;
    QWidget* start = this;
    for (QWidget* widget = start->nextInFocusChain(); widget != start; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && widget->isEnabled() && widget->isVisibleTo(this) &&
            (widget->focusPolicy() & Qt::TabFocus))
            controls.push_back(widget);
    }
    if (controls.empty())
        return true;
    const auto current = std::find(controls.begin(), controls.end(), focusWidget());
    // -1 stands for no listed control having the keyboard; going forward then starts at the first
    // control and going back at the last.
    std::ptrdiff_t index = current == controls.end() ? -1 : current - controls.begin();
    const auto count = static_cast<std::ptrdiff_t>(controls.size());
    // Wraps at both ends: with three controls, forward from 2 gives 3 % 3 = 0, and back from 0
    // gives 2.
    index = next ? (index + 1) % count : (index <= 0 ? count - 1 : index - 1);
    controls[static_cast<std::size_t>(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace ravlen
