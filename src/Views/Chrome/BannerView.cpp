/*
 * Shows one banner as a rounded row built from a stored Banner and an optional callback. setBanner
 * replaces both and then runs chromeChanged, which the base class also runs when the palette or
 * chrome context changes, so the child widgets are recoloured in one place. The outline is painted
 * from the same bannerTone lookup as the icon, which keeps the two in step. A click on the button
 * runs the stored callback and changes nothing in the view itself.
 */
#include "Views/Chrome/BannerView.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/LineLimitedLabel.h"
#include "Views/Kit/Surfaces.h"
#include "Views/Kit/SymbolView.h"

#include <QHBoxLayout>
#include <QPainter>

namespace ravlen {

namespace {
constexpr double cornerRadius = 8;
constexpr double borderOpacity = 0.35;
constexpr double textPoints = 12;
} // namespace

BannerTone bannerTone(Banner::Style style, const WindowColours& palette) {
    switch (style) {
    case Banner::Style::info:
        return {palette.accentColor, "info.circle.fill"};
    case Banner::Style::warning:
        return {palette.warningTone(), "exclamationmark.triangle.fill"};
    // Errors share the warning's symbol, so the colour alone sets the two apart.
    case Banner::Style::error:
        return {palette.errorTone(), "exclamationmark.triangle.fill"};
    }
    // Reached only by a value outside the enumerators, which is then shown as info.
    return {palette.accentColor, "info.circle.fill"};
}

BannerView::BannerView(QWidget* parent, Scheduler* scheduler) : ChromeWidget(parent) {
    // Qt fills no background first, so the corners outside the rounded shape keep showing what
    // lies behind the row.
    setAttribute(Qt::WA_NoSystemBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    icon_ = new SymbolView(this);
    text_ = new LineLimitedLabel(maximumLines, this);
    text_->setFont(Fonts::system(textPoints));
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    dismissButton_ = new IconButton(this, scheduler);
    dismissButton_->setSymbol("xmark");
    dismissButton_->setHelp(QStringLiteral("Dismiss"));
    dismissButton_->setIconSize(10);
    dismissButton_->setTipAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    dismissButton_->hide();
    connect(dismissButton_, &IconButton::triggered, this, [this] {
        if (dismiss_) {
            dismiss_();
        }
    });
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(dismissButton_, 0, Qt::AlignVCenter);
    // The base constructor does not run this hook, so the first colours are set here, from the
    // default banner and palette.
    chromeChanged();
}

void BannerView::setBanner(const Banner& banner, std::function<void()> dismiss) {
    banner_ = banner;
    dismiss_ = std::move(dismiss);
    text_->setFullText(QString::fromStdString(banner.text));
    // An empty std::function converts to false, which hides a button left over from an earlier
    // banner that could be dismissed.
    dismissButton_->setVisible(static_cast<bool>(dismiss_));
    setAccessibleName(text_->fullText());
    // The new banner may have another style, and the icon's symbol and colour are set nowhere
    // else.
    chromeChanged();
}

void BannerView::chromeChanged() {
    const BannerTone tone = bannerTone(banner_.style, themePalette());
    icon_->setSymbol(tone.symbol);
    icon_->setColour(toQColor(tone.colour));
    QPalette colours = text_->palette();
    colours.setColor(QPalette::WindowText, themePalette().primary());
    text_->setPalette(colours);
    // The button keeps a palette and context of its own, so both are handed on here whenever the
    // row's change.
    dismissButton_->setThemePalette(themePalette());
    dismissButton_->setChrome(chrome());
    update();
}

void BannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(themePalette().chromeBackground());
    painter.drawPath(Surfaces::roundedRect(rect(), cornerRadius));
    const BannerTone tone = bannerTone(banner_.style, themePalette());
    Surfaces::strokeInside(painter, rect(), cornerRadius, toQColor(tone.colour, borderOpacity));
}

} // namespace ravlen
