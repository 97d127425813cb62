/*
 * Reads and writes the desktop clipboard, counting changes both from its signal and from writes
 * made here.
 */
#include "AppCore/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ravlen {

SystemClipboard::SystemClipboard(QObject* parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        // The signal also fires for other modes, such as the X11 mouse selection, which must not
        // count.
        if (mode == QClipboard::Clipboard)
            ++changeCount_;
    });
}

std::string SystemClipboard::text() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

void SystemClipboard::setText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    ++changeCount_;
}

} // namespace ravlen
