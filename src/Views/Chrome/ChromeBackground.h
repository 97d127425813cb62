#pragma once
// The backdrop of the whole window: the window material, the theme's chrome tinted towards the accent,
// and the accent glow on top. Blur does not exist here, so the material is a plain chrome fill; a
// window that cannot be translucent (no compositor) gets an opaque base first so alpha never shows
// garbage.
//
// The window's content (the pane canvas) sits inside it, not beside it: Qt leaves out of a widget's own
// painting the opaque widgets inside it, but not those beside it, so only this way does a terminal's
// frame repaint no backdrop behind it.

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
    bool glowShown() const { return layers().glow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppSettings settings_;
    bool windowTranslucent_ = false;
    AmbientGradient* glow_ = nullptr;
};

} // namespace ravlen
