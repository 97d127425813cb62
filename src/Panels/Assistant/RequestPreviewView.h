#pragma once
// What a request will send, before anything leaves the machine: destination, provider, model, size, the
// kinds of secret masked and the exact masked text. Send sends exactly this; Cancel drops it.

#include "AIAssistant/AIRecords.h"
#include "Views/Kit/WindowColours.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace ravlen {

class GrowingTextEdit;

class RequestPreviewView : public QWidget {
    Q_OBJECT

public:
    static constexpr int payloadHeightLimit = 200;

    explicit RequestPreviewView(QWidget* parent = nullptr);

    void setPreview(const ContextPreview& preview, bool isSending, const WindowColours& palette);

    QLabel* heading() const { return heading_; }
    QLabel* destinationLabel() const { return values_[0]; }
    QLabel* providerLabel() const { return values_[1]; }
    QLabel* modelLabel() const { return values_[2]; }
    QLabel* sizeLabel() const { return values_[3]; }
    QLabel* maskedLabel() const { return values_[4]; }
    GrowingTextEdit* payloadBox() const { return payload_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* sendButton() const { return send_; }

signals:
    void cancelled();
    void sendRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* heading_;
    QLabel* labels_[5];
    QLabel* values_[5];
    GrowingTextEdit* payload_;
    QPushButton* cancel_;
    QPushButton* send_;
    QColor frameColour_;
    QColor payloadFill_;
};

} // namespace ravlen
