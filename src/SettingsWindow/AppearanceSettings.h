#pragma once
// The Appearance page: themes and accent, the window chrome, motion, the toolbar's buttons, the
// terminal's font and cursor, and the window's opacity, blur and renderer.

#include "SettingsWindow/SettingRules.h"
#include "SettingsWindow/SettingsPage.h"

#include <string>
#include <vector>

class QComboBox;

namespace ravlen {

class AccentSwatch;
class AppState;
class SettingsBinder;

class AppearanceSettings final : public SettingsPage {
    Q_OBJECT

public:
    explicit AppearanceSettings(AppState& state, QWidget* parent = nullptr);

    // The accent colours offered, as hex texts, in the order shown.
    static const std::vector<QString>& swatchColours();

protected:
    // The font list is asked for again each time the page shows.
    void showEvent(QShowEvent* event) override;

private:
    void addThemeSection();
    void addAccentRow(QVBoxLayout* section);
    void addChromeSection();
    void addMotionSection();
    void addToolbarSection();
    void addTextSection();
    void addWindowSection();
    // A slider with its value text at its trailing side.
    void addScaledSlider(QVBoxLayout* section, const QString& label, double AppSettings::*field,
                         const SettingRules::SliderScale& scale, std::string (*valueText)(double));
    void loadFonts();
    void syncFontSelection();

    AppState& state_;
    SettingsBinder* binder_;
    std::vector<AccentSwatch*> swatches_;
    QComboBox* fonts_ = nullptr;
};

} // namespace ravlen
