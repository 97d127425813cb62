#pragma once
// One item of the status bar: a 10-point icon and one line of 11-point text, both in the item's colour,
// the text shortened in the middle when the item is narrower than it. The completion item sits on an
// accent capsule and can be shown part way in or out (a fade, with a small scale unless motion is
// reduced). Its help text is its tooltip; for accessibility it is one element, "help: text".

#include "Views/StatusBar/StatusBarItems.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <map>

namespace ravlen {

class StatusItemView : public QWidget {
public:
    explicit StatusItemView(bool capsule, QWidget* parent = nullptr);

    void setItem(const StatusBarItems::Item& item, const QColor& colour, const QColor& capsuleFill);
    const StatusBarItems::Item& item() const { return item_; }
    QColor colour() const { return colour_; }
    bool isCapsule() const { return capsule_; }
    // The text as drawn at the current width: the whole text, or its ends around "…".
    QString shownText() const;

    int naturalWidth() const;
    // Room for the icon and "…" alone.
    int smallestWidth() const;

    // 0 (gone) to 1 (fully in); `scales` adds the 0.96 scale around the centre.
    void setPresence(double presence, bool scales);
    double presence() const { return presence_; }
    bool scales() const { return scales_; }

    static QFont textFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int chromeWidth() const;
    // Shaping a text is most of what laying the bar out costs, and the bar is laid out on every tick:
    // each item keeps the widths of the few texts it measured last, in the font they were measured in.
    int textWidth(const QString& text) const;

    bool capsule_;
    StatusBarItems::Item item_;
    QColor colour_;
    QColor capsuleFill_;
    double presence_ = 1;
    bool scales_ = false;
    mutable QFont measuredFont_;
    mutable std::map<QString, int> measuredWidths_;
};

} // namespace ravlen
