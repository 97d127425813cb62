#pragma once
// The base of the kit's widgets: each draws with its window's palette and moves by its chrome context,
// both handed down by the window's root view and replaced whole when the theme, accent or motion change.

#include "Views/Kit/Motion.h"
#include "Views/Kit/WindowColours.h"

#include <QWidget>

namespace ravlen {

class ChromeWidget : public QWidget {
    Q_OBJECT

public:
    explicit ChromeWidget(QWidget* parent = nullptr);

    const WindowColours& themePalette() const { return palette_; }
    const ChromeContext& chrome() const { return chrome_; }
    void setThemePalette(const WindowColours& palette);
    void setChrome(const ChromeContext& chrome);

protected:
    // Runs after either value changed; the default repaints.
    virtual void chromeChanged();

private:
    WindowColours palette_;
    ChromeContext chrome_;
};

} // namespace ravlen
