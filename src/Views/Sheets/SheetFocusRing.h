#pragma once
// The ring a sheet draws around its scroll area (a preview, a list) while that area holds the keyboard,
// since the style draws none there: a line in the highlight colour just inside the area's edge, shown
// after a keyboard move, when the style rings buttons and check boxes too.

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

namespace ravlen {

class SheetFocusRing final : public QWidget {
public:
    explicit SheetFocusRing(QWidget* sheet);

    // The area ringed now, or null.
    QAbstractScrollArea* ringed() const { return area_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWidget* now);
    void follow(QAbstractScrollArea* area);
    void place();

    QPointer<QAbstractScrollArea> area_;
};

} // namespace ravlen
