/*
 * Makes outside text display literally in Qt, either escaped inside markup that Qt will parse or
 * with its mnemonic marks doubled.
 */
#include "Views/Kit/PlainText.h"

namespace ravlen::PlainText {

QString toolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString controlText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString controlText(const std::string& text) {
    return controlText(QString::fromStdString(text));
}

} // namespace ravlen::PlainText
