#include "Views/Kit/PlainText.h"

namespace ravlen::PlainText {

QString toolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace ravlen::PlainText
