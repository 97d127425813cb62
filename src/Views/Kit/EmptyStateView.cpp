/*
 * Stacks an icon disc, a title and a message in one column and keeps them in step with the theme.
 * setContent passes new content to the child widgets; the labels hold the text, so title() and
 * message() read it back from them. Colours take a separate path: chromeChanged hands the current
 * palette to the disc and recolours both labels.
 */
#include "Views/Kit/EmptyStateView.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/Symbols.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ravlen {

namespace {
constexpr int discSide = 40;
constexpr double iconPoints = 20;
constexpr double iconOpacity = 0.85;
constexpr double circleOpacity = 0.10;
} // namespace

// Has no theme hook of its own. The view writes icon and palette straight into it and must call
// update() afterwards, because assigning a plain field repaints nothing.
class EmptyStateView::IconDisc : public QWidget {
public:
    explicit IconDisc(QWidget* parent) : QWidget(parent) { setFixedSize(discSide, discSide); }

    std::string icon;
    WindowColours palette;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent(circleOpacity));
        painter.drawEllipse(QRectF(rect()));
        Symbols::paint(painter, rect(), icon, palette.accent(iconOpacity), iconPoints);
    }
};

EmptyStateView::EmptyStateView(QWidget* parent) : ChromeWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(6);
    iconDisc_ = new IconDisc(this);
    title_ = new QLabel(this);
    message_ = new QLabel(this);
    for (QLabel* label : {title_, message_}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
    }
    title_->setFont(Fonts::system(12, QFont::DemiBold));
    message_->setFont(Fonts::system(11));
    message_->setWordWrap(true);
    column->addWidget(iconDisc_, 0, Qt::AlignHCenter);
    column->addWidget(title_);
    column->addWidget(message_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Has to come after the disc and both labels are created, since it writes to all three.
    chromeChanged();
}

void EmptyStateView::setContent(const std::string& icon, const QString& title, const QString& message) {
    iconDisc_->icon = icon;
    title_->setText(title);
    message_->setText(message);
    // Title and message are joined into one accessible phrase: "Empty" and "Nothing here" give
    // "Empty, Nothing here".
    setAccessibleName(title + QStringLiteral(", ") + message);
    iconDisc_->update();
}

QWidget* EmptyStateView::iconDisc() const {
    return iconDisc_;
}

QString EmptyStateView::title() const {
    return title_->text();
}
QString EmptyStateView::message() const {
    return message_->text();
}

void EmptyStateView::chromeChanged() {
    iconDisc_->palette = themePalette();
    QPalette colours = title_->palette();
    colours.setColor(QPalette::WindowText, themePalette().primary());
    title_->setPalette(colours);
    // The title already has its own copy, so the same palette object can be changed again for the
    // message.
    colours.setColor(QPalette::WindowText, themePalette().secondaryText());
    message_->setPalette(colours);
    iconDisc_->update();
}

} // namespace ravlen
