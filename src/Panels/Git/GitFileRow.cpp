/*
 * A button that draws nothing itself: its two children, a dot and a path label, do the painting
 * and let mouse events through to it. The setters store what they are given and update the child
 * concerned.
 */
#include "Panels/Git/GitFileRow.h"

#include "Panels/Git/GitPanelTexts.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/Fonts.h"

#include <QHBoxLayout>
#include <QPainter>

namespace ravlen {

class GitFileRow::Dot : public QWidget {
public:
    // The row builds its dot before its own colour member is initialised, so the constructor may
    // only keep the reference; the colour is read when painting.
    explicit Dot(GitFileRow& row) : row_(row) {
        setFixedSize(dotSize, dotSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(row_.dotColour());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    GitFileRow& row_;
};

GitFileRow::GitFileRow(QWidget* parent)
    : QAbstractButton(parent), dot_(new Dot(*this)), pathLabel_(new ElidedLabel(Qt::ElideLeft)) {
    pathLabel_->setFont(Fonts::monospaced(11));
    // Without this the label could take the click before the button sees it.
    pathLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(6);
    layout->addWidget(dot_, 0, Qt::AlignVCenter);
    layout->addWidget(pathLabel_, 1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void GitFileRow::setPath(const std::string& path) {
    // The original bytes are kept for path(); the one-line form is for display and accessibility
    // only and may differ from them.
    path_ = path;
    const QString shown = QString::fromStdString(GitPanelTexts::oneLine(path));
    pathLabel_->setFullText(shown);
    setAccessibleName(shown);
}

void GitFileRow::setDotColour(const QColor& colour) {
    if (colour == dotColour_)
        return;
    dotColour_ = colour;
    // The dot reads the colour back from the row, so it needs a repaint and nothing else.
    dot_->update();
}

void GitFileRow::setPathColour(const QColor& colour) {
    QPalette colours = pathLabel_->palette();
    if (colours.color(QPalette::WindowText) == colour)
        return;
    colours.setColor(QPalette::WindowText, colour);
    pathLabel_->setPalette(colours);
}

// QAbstractButton leaves paintEvent() pure virtual, so an override must exist; an empty one keeps
// the row flat.
void GitFileRow::paintEvent(QPaintEvent*) {}

} // namespace ravlen
