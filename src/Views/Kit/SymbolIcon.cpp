/*
 * Supplies Qt with an icon engine that holds a symbol's name and a palette role instead of
 * finished pixels. Direct painting and pixmap requests both end in the same paint method, which
 * looks the colour up at that moment.
 */
#include "Views/Kit/SymbolIcon.h"

#include "Views/Kit/Symbols.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

#include <algorithm>

namespace ravlen::SymbolIcon {

namespace {

class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(std::string symbol, QPalette::ColorRole role)
        : symbol_(std::move(symbol)), role_(role) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        Symbols::paint(*painter, rect, symbol_, QGuiApplication::palette().color(group, role_),
                       std::min(rect.width(), rect.height()));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        // A new pixmap's contents are undefined, so it must be cleared before a glyph is drawn on
        // it.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return result;
    }

    // Qt copies the engine through this when a shared icon detaches.
    QIconEngine* clone() const override { return new SymbolIconEngine(symbol_, role_); }

private:
    std::string symbol_;
    QPalette::ColorRole role_;
};

} // namespace

QIcon make(std::string symbol, QPalette::ColorRole role) {
    // The icon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(std::move(symbol), role));
}

} // namespace ravlen::SymbolIcon
