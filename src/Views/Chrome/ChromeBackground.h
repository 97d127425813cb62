#pragma once
// The backdrop of the whole window: the window material, the theme's chrome tinted towards the accent,
// and the accent glow on top. Blur does not exist here, so the material is a plain chrome fill; a
// window that cannot be translucent (no compositor) gets an opaque base first so alpha never shows
// garbage.

#include "SettingsModel/AppSettings.h"
#include "Views/Chrome/Backdrop.h"
#include "Views/Kit/ChromeWidget.h"

namespace ravlen {

class AmbientGradient;

class ChromeBackground : public ChromeWidget {
    Q_OBJECT

public:
    explicit ChromeBackground(QWidget* parent = nullptr);

    void setSettings(const AppSettings& settings);
    void setPhase(int phase);
    // False when the window is opaque although the settings ask for translucency.
    void setWindowTranslucent(bool translucent);

    BackdropLayers layers() const { return Backdrop::layers(settings_, themePalette().theme); }
    AmbientGradient* glow() const { return glow_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void chromeChanged() override;

private:
    void syncGlow();

    AppSettings settings_;
    bool windowTranslucent_ = false;
    AmbientGradient* glow_ = nullptr;
};

} // namespace ravlen
