/*
 * Shows what a request will contain and offers Cancel and Send. The constructor builds fixed rows
 * and a read-only payload field; setPreview() then fills them, recolours everything and decides
 * whether Send is available. The buttons only emit signals, so sending and discarding are left to
 * whoever is connected. The payload's background and the outer frame are drawn in paintEvent(),
 * from colours that setPreview() stores.
 */
#include "Panels/Assistant/RequestPreviewView.h"

#include "Panels/Assistant/AssistantTexts.h"
#include "Panels/Kit/GrowingTextEdit.h"
#include "Panels/Kit/PanelPalette.h"
#include "Panels/Kit/PanelWidgets.h"
#include "Views/Kit/Fonts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {
namespace {

constexpr double frameOpacity = 0.7;

} // namespace

RequestPreviewView::RequestPreviewView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AssistantRequestPreview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    heading_ = new QLabel(QString::fromUtf8(AssistantTexts::previewHeading));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setFont(Fonts::system(10, QFont::Bold));
    layout->addWidget(heading_);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    // The order is shared with setPreview(), which fills values_ by index: 0 is the destination
    // and 4 the masking summary. A new or moved row must change in both places, along with the
    // loops' bound of 5.
    const char* names[] = {"To", "Provider", "Model", "Size", "Masked"};
    for (int row = 0; row < 5; ++row) {
        labels_[row] = new QLabel(QString::fromUtf8(names[row]));
        values_[row] = new QLabel;
        for (QLabel* label : {labels_[row], values_[row]}) {
            // The values include provider and model names, which must appear literally rather than
            // be read as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setFont(Fonts::system(11));
        }
        values_[row]->setWordWrap(true);
        values_[row]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(labels_[row], row, 0, Qt::AlignLeft | Qt::AlignTop);
        // No alignment for the value: an aligned label gets its width hint and no height for its width,
        // so a wrapped value would lose its second line.
        values_[row]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        grid->addWidget(values_[row], row, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    payload_ = new GrowingTextEdit(1, 1000);
    payload_->setObjectName(QStringLiteral("AssistantPayload"));
    payload_->setReadOnly(true);
    // Selection by keyboard lets the field take a caret and be copied from without a mouse, while
    // the text remains uneditable.
    payload_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    payload_->setFrameShape(QFrame::NoFrame);
    payload_->setFont(Fonts::monospaced(11));
    payload_->document()->setDocumentMargin(6);
    payload_->setHeightLimit(payloadHeightLimit);
    // Once the payload is taller than its height limit, scrolling is the way to read the rest
    // before sending.
    payload_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    payload_->setAccessibleName(QString::fromUtf8(AssistantTexts::payloadName));
    // The field must not paint its own background, or it would cover the rounded fill that
    // paintEvent() draws beneath it. The transparent Base colour in setPreview() serves the same
    // end.
    payload_->viewport()->setAutoFillBackground(false);
    layout->addWidget(payload_);

    auto* buttons = new QHBoxLayout;
    cancel_ = new QPushButton(QString::fromUtf8(AssistantTexts::cancelButton));
    send_ = new QPushButton(QString::fromUtf8(AssistantTexts::sendButton));
    send_->setObjectName(QStringLiteral("AssistantSend"));
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(send_);
    layout->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &RequestPreviewView::cancelled);
    connect(send_, &QPushButton::clicked, this, &RequestPreviewView::sendRequested);
}

// Can be called repeatedly for the same preview, for instance when only isSending or the palette
// has changed.
void RequestPreviewView::setPreview(const ContextPreview& preview, bool isSending,
                                    const WindowColours& palette) {
    const QColor yellow = statusColour(palette, StatusTone::changed);
    QColor frame = yellow;
    frame.setAlphaF(frameOpacity);
    const QColor fill = toQColor(palette.theme.background);
    // These two colours are used only by paintEvent(), so a change needs an explicit update(); the
    // child widgets repaint themselves.
    if (frame != frameColour_ || fill != payloadFill_) {
        frameColour_ = frame;
        payloadFill_ = fill;
        update();
    }
    setTextColour(*heading_, yellow);
    for (int row = 0; row < 5; ++row) {
        setTextColour(*labels_[row], palette.secondaryText());
        setTextColour(*values_[row], palette.primary());
    }
    // Starts from the field's current palette so that the roles not set here, such as the
    // selection colours, are kept.
    QPalette payloadColours = payload_->palette();
    payloadColours.setColor(QPalette::Text, palette.primary());
    payloadColours.setColor(QPalette::Base, Qt::transparent);
    payload_->setPalette(payloadColours);

    setShownText(*values_[0], AssistantTexts::destination(preview));
    setShownText(*values_[1], preview.provider.label);
    setShownText(*values_[2], AssistantTexts::modelName(preview.model()));
    setShownText(*values_[3], AssistantTexts::size(preview.byteCount));
    setShownText(*values_[4], AssistantTexts::maskingSummary(preview.findings));
    // Keeps the caret, so a refresh while someone is reading or selecting does not send them back
    // to the start.
    payload_->setTextKeepingCaret(QString::fromStdString(preview.payloadText));
    // Send is off while a request is out, which prevents a second one from the same preview. It is
    // also off without a model; the Model row then shows a dash. The panel's Return shortcut
    // follows this state.
    send_->setEnabled(!isSending && !preview.model().empty());
}

void RequestPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(payloadFill_);
    // A parent paints before its children, so this shape lies under the payload's text. It uses
    // the field's current geometry and so follows its height.
    painter.drawRoundedRect(QRectF(payload_->geometry()), 6, 6);
    // A one-point line inside the shape.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(frameColour_, 1));
    // A pen one unit wide is centred on its path, so the half-unit inset keeps the whole line
    // inside the widget: at a width of 100 the path runs from 0.5 to 99.5 and the line covers 0 to
    // 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace ravlen
