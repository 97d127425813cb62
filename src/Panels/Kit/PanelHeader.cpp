/*
 * Builds a panel's head as a row, with the title above the subtitle and a button after them when a
 * callback is given. Colours come in through setThemePalette(), which passes them to the labels
 * and the button and keeps the palette for the line paintEvent() draws.
 */
#include "Panels/Kit/PanelHeader.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/LineLimitedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ravlen {

// The labels start without a parent; the layout installed on the header makes them its children,
// so they are deleted with it.
PanelHeader::PanelHeader(const QString& title, const QString& subtitle, std::function<void()> refresh,
                         QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)), subtitle_(new LineLimitedLabel(2)) {
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(Fonts::system(13, QFont::DemiBold));
    subtitle_->setFont(Fonts::system(10));
    subtitle_->setFullText(subtitle);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->addLayout(texts, 1);
    row->addStretch(0);
    // An empty callback leaves refreshButton_ null, so code that uses the button has to test for
    // that.
    if (refresh) {
        refreshButton_ = new IconButton(this);
        refreshButton_->setSymbol("arrow.clockwise");
        refreshButton_->setIconSize(12);
        refreshButton_->setHelp(QStringLiteral("Refresh"));
        refreshButton_->setTipAlignment(Qt::AlignBottom);
        // The callback moves into the connection and lives until the header or the button is
        // destroyed.
        connect(refreshButton_, &IconButton::triggered, this, [refresh = std::move(refresh)] { refresh(); });
        row->addWidget(refreshButton_, 0, Qt::AlignVCenter);
    }
    // Comes last because it colours the widgets made above. The default palette serves until the
    // owner passes another.
    setThemePalette(palette_);
}

void PanelHeader::setThemePalette(const WindowColours& palette) {
    palette_ = palette;
    QPalette colours = title_->palette();
    colours.setColor(QPalette::WindowText, palette.primary());
    title_->setPalette(colours);
    // The subtitle gets the title's palette with only the text colour exchanged.
    colours.setColor(QPalette::WindowText, palette.secondaryText());
    subtitle_->setPalette(colours);
    if (refreshButton_ != nullptr)
        refreshButton_->setThemePalette(palette);
    update();
}

void PanelHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The line covers the lowest pixel row: in a header 50 high it lies at y = 49.
    painter.fillRect(QRect(0, height() - 1, width(), 1), toQColor(palette_.theme.separator()));
}

} // namespace ravlen
