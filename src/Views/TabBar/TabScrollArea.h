#pragma once
// The scrolling part of the tab strip, without scroll bars. It scrolls sideways for every wheel, the
// usual vertical one as well as a tilted wheel or a touchpad's sideways swipe, and fades the row out
// at an edge beyond which more tabs lie, so a narrow window still says that there are more.

#include <QScrollArea>

class QGraphicsOpacityEffect;

namespace ravlen {

class TabScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    // How far the row fades out at an edge with more beyond it.
    static constexpr int fadeWidth = 24;

    explicit TabScrollArea(QWidget* parent = nullptr);

    // Whether the row is faded at its start (tabs scrolled off to the left) and at its end.
    bool fadesAtStart() const { return fadesAtStart_; }
    bool fadesAtEnd() const { return fadesAtEnd_; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateFades();

    QGraphicsOpacityEffect* fade_ = nullptr; // owned by the viewport while set
    bool fadesAtStart_ = false;
    bool fadesAtEnd_ = false;
};

} // namespace ravlen
