/*
 * Shows one SSH host as a row with a session dot, a label above a detail line, a host key mark and
 * three icon buttons. The constructor builds the fixed layout; setHost() fills it and can be
 * called again with another host, as it sets the dot, texts, mark and star anew each time. Buttons
 * and menu entries carry nothing out themselves but pass the press on as signals of the row.
 */
#include "Panels/Hosts/HostRow.h"

#include "Panels/Hosts/HostList.h"
#include "Panels/Hosts/HostsPanelTexts.h"
#include "Panels/Kit/PanelPalette.h"
#include "Panels/Kit/PanelWidgets.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/SymbolView.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace ravlen {

// A filled circle in a square of fixed size. setHost() passes a colour on every call, so
// setColour() returns early on an equal one and saves the repaint.
class HostRow::Dot final : public QWidget {
public:
    Dot() { setFixedSize(dotSize, dotSize); }

    void setColour(const QColor& colour) {
        if (colour == colour_)
            return;
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a pen the brush alone fills the circle, and no outline is drawn around it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor colour_;
};

namespace {

void setToolTipIfChanged(QWidget& widget, const QString& tip) {
    if (widget.toolTip() != tip)
        widget.setToolTip(tip);
}

} // namespace

// HostListView measures an empty HostRow for the height of all its rows, so the fonts, margins and
// spacing set here decide that height. Whatever setHost() shows later has to fit in it.
HostRow::HostRow(QWidget* parent)
    : QWidget(parent), dot_(new Dot), label_(new ElidedLabel(Qt::ElideRight)),
      detail_(new ElidedLabel(Qt::ElideRight)), mark_(new SymbolView),
      favoriteButton_(panelIconButton("star", QString::fromUtf8(HostsPanelTexts::favorite), 10)),
      splitButton_(
          panelIconButton("rectangle.split.2x1", QString::fromUtf8(HostsPanelTexts::openInSplit), 10)),
      connectButton_(
          panelIconButton("arrow.right.circle", QString::fromUtf8(HostsPanelTexts::connectInNewTab), 11)) {
    label_->setFont(Fonts::system(12, QFont::Medium));
    detail_->setFont(Fonts::system(10));
    mark_->setPointSize(10);
    // Hidden until setHost() has a key status to show. A hidden widget takes no room in the
    // layout, so the texts get its width.
    mark_->hide();

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addWidget(label_);
    texts->addWidget(detail_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    layout->addWidget(dot_, 0, Qt::AlignVCenter);
    // Only the texts stretch, so they take the spare width and the mark and buttons stay at the
    // right edge.
    layout->addLayout(texts, 1);
    layout->addSpacing(2);
    layout->addWidget(mark_, 0, Qt::AlignVCenter);
    for (IconButton* button : {favoriteButton_, splitButton_, connectButton_})
        layout->addWidget(button, 0, Qt::AlignVCenter);

    connect(favoriteButton_, &IconButton::triggered, this, &HostRow::favoriteToggled);
    connect(splitButton_, &IconButton::triggered, this, &HostRow::splitRequested);
    connect(connectButton_, &IconButton::triggered, this, &HostRow::connectRequested);
}

QWidget* HostRow::sessionDot() const {
    return dot_;
}

void HostRow::setHost(const SSHHostProfile& host, int openSessions, std::optional<KnownHostStatus> known,
                      const WindowColours& palette) {
    // A copy is kept because makeContextMenu() needs the host's source long after this call has
    // returned.
    host_ = host;
    const QString label = QString::fromStdString(host.label);
    label_->setFullText(label);
    detail_->setFullText(QString::fromStdString(HostList::detail(host)));
    setTextColour(*label_, palette.primary());
    setTextColour(*detail_, palette.secondaryText());
    setAccessibleName(QStringLiteral("Host ") + label);

    // One open session is enough for the "added" tone; with none the dot is the secondary text
    // colour at 0.4.
    dot_->setColour(openSessions > 0 ? statusColour(palette, StatusTone::added) : palette.secondaryText(0.4));
    setToolTipIfChanged(*dot_, QString::fromStdString(HostsPanelTexts::sessionsToolTip(openSessions)));

    // An empty optional equals neither value, so a host without an answer falls to the else
    // branch, which also clears a mark left by the host shown before.
    if (known == KnownHostStatus::known || known == KnownHostStatus::unknown) {
        const bool isKnown = known == KnownHostStatus::known;
        mark_->setSymbol(isKnown ? "checkmark.shield" : "questionmark.diamond");
        mark_->setColour(statusColour(palette, isKnown ? StatusTone::added : StatusTone::changed));
        setToolTipIfChanged(
            *mark_, QString::fromUtf8(isKnown ? HostsPanelTexts::keyKnown : HostsPanelTexts::keyUnknown));
        mark_->show();
    } else {
        mark_->hide();
    }

    // The symbol shows the present state and not what a press would do: filled for a favourite,
    // outlined otherwise.
    favoriteButton_->setSymbol(host.isFavorite ? "star.fill" : "star");
    for (IconButton* button : {favoriteButton_, splitButton_, connectButton_})
        button->setThemePalette(palette);
}

QMenu* HostRow::makeContextMenu(QWidget* parent) const {
    auto* menu = new QMenu(parent);
    menu->addAction(QString::fromUtf8(HostsPanelTexts::connectMenuItem), this, &HostRow::connectRequested);
    menu->addAction(QString::fromUtf8(HostsPanelTexts::sftpMenuItem), this, &HostRow::sftpRequested);
    // Editing and deleting are offered for manual hosts only; a host from the ssh configuration
    // gets just the first two entries.
    if (host_.source == SSHHostProfile::Source::manual) {
        menu->addSeparator();
        menu->addAction(QString::fromUtf8(HostsPanelTexts::editMenuItem), this, &HostRow::editRequested);
        menu->addAction(QString::fromUtf8(HostsPanelTexts::deleteMenuItem), this, &HostRow::deleteRequested);
    }
    return menu;
}

void HostRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu(this);
    // popup() returns at once, so the menu has to outlive this function and delete itself on
    // closing. Otherwise every right click would leave one more menu as a child of the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    // Accepting the event keeps it from going on to the parent widget, which could open a menu of
    // its own.
    event->accept();
}

} // namespace ravlen
