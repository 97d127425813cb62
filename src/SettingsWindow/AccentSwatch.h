#pragma once
// One accent colour of the Appearance page: a filled circle, ringed in the text colour while it is the
// chosen accent. Clicking it asks for the colour; whether it is chosen comes from the settings.

#include "DesignSystem/RGBColor.h"

#include <QAbstractButton>

namespace ravlen {

class AccentSwatch final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int diameter = 18;
    static constexpr double ringWidth = 2;

    // `hex` is the colour as the page lists it ("#8B6CFF"); it also names the swatch ("Accent #8B6CFF").
    AccentSwatch(RGBColor colour, const QString& hex, QWidget* parent = nullptr);

    RGBColor colour() const { return colour_; }
    void setChosen(bool chosen);
    bool chosen() const { return chosen_; }

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RGBColor colour_;
    bool chosen_ = false;
};

} // namespace ravlen
