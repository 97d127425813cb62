#pragma once
// A session's activity as a small dot: green when idle, accent with a halo when busy, a ring when ended.
// A new pulse value plays a ring that grows from the dot while fading out, once per value, unless it is
// given as one that played already.

#include "Views/Kit/ChromeWidget.h"
#include "Views/Kit/SessionActivity.h"

#include <QUuid>

#include <optional>

class QVariantAnimation;

namespace ravlen {

class StatusDot : public ChromeWidget {
    Q_OBJECT

public:
    // The dot is 6 points across; the widget keeps room for the halo and the grown pulse ring.
    static constexpr int dotDiameter = 6;
    static constexpr int side = 18;

    explicit StatusDot(QWidget* parent = nullptr);

    SessionActivity activity() const { return activity_; }
    void setActivity(SessionActivity activity);
    // `played`: the pulse played already elsewhere (a row's dot handed on to another pane): the dot shows
    // it as it is once played, without playing it.
    void setPulse(std::optional<QUuid> pulse, bool played = false);

    // How many pulses have started playing, for whoever needs to know one did.
    int pulsesPlayed() const { return pulsesPlayed_; }
    bool isPulsing() const { return pulsing_; }
    // The ring's current scale (1 to 2.8) and opacity.
    double ringScale() const;
    double ringOpacity() const;

    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SessionActivity activity_ = SessionActivity::idle;
    std::optional<QUuid> pulse_;
    bool pulsing_ = false;
    double pulseProgress_ = 0; // 0 not pulsing, 1 fully pulsing
    int pulsesPlayed_ = 0;
    QVariantAnimation* pulseAnimation_ = nullptr;
};

} // namespace ravlen
