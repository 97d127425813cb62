/*
 * Joins the sidebar's wording from plain values; each function depends on its arguments alone and
 * keeps no state.
 */
#include "Views/Sidebar/SidebarTexts.h"

namespace ravlen::SidebarTexts {

QString windowHeader(std::size_t number, bool isThisWindow) {
    // The number is shown as given, so the caller counts from 1.
    QString text = QStringLiteral("Window ") + QString::number(number);
    if (isThisWindow)
        text += QStringLiteral(" \u00B7 this window");
    return text;
}

QString sessionAccessibleName(const QString& title, SessionActivity activity) {
    return QStringLiteral("Session ") + title + QStringLiteral(", ") + accessibilityLabel(activity);
}

QString noWorkspaceMessage(const QString& saveChord, const QString& saveTitle) {
    // With the chord "Ctrl+Shift+S" the middle reads "press Ctrl+Shift+S"; with an empty chord it
    // reads "choose " and the title.
    const QString how =
        saveChord.isEmpty() ? QStringLiteral("choose ") + saveTitle : QStringLiteral("press ") + saveChord;
    return QStringLiteral("Arrange windows and panes, then ") + how + QStringLiteral(" to keep the layout.");
}

// 2 windows and 5 panes give "2 window(s), 5 session(s)." before the fixed sentence.
QString workspaceHelp(std::size_t windows, std::size_t panes) {
    return QString::number(windows) + QStringLiteral(" window(s), ") + QString::number(panes) +
           QStringLiteral(" session(s). Opens new processes in the saved layout.");
}

QString displayTitle(const ScreenDescriptor& screen) {
    QString title = QString::fromStdString(screen.name);
    if (screen.isMain)
        title += QStringLiteral(" (main)");
    return title;
}

QString displayHelp(const ScreenDescriptor& screen) {
    // The cast cuts towards zero and does not round: 1512.8 gives "1512".
    const auto whole = [](double value) { return QString::number(static_cast<long long>(value)); };
    return whole(screen.frame.width) + QStringLiteral("\u00D7") + whole(screen.frame.height) +
           QStringLiteral(" \u2014 click to open a window on this display");
}

} // namespace ravlen::SidebarTexts
