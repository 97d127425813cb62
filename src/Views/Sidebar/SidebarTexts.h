#pragma once
// What the sidebar says, worked out without widgets.

#include "Views/Kit/SessionActivity.h"
#include "WindowManager/ScreenDescriptor.h"

#include <QString>

#include <cstddef>

namespace ravlen::SidebarTexts {

// "Window 2", and " · this window" for the sidebar's own window.
QString windowHeader(std::size_t number, bool isThisWindow);
// "Session " + title + ", " + the activity word.
QString sessionAccessibleName(const QString& title, SessionActivity activity);
// The placeholder of an empty workspace list, naming the save chord in force ("Ctrl+Shift+S"), or the
// menu item's title when no chord is bound.
QString noWorkspaceMessage(const QString& saveChord, const QString& saveTitle);
QString workspaceHelp(std::size_t windows, std::size_t panes);
// The display's name, with " (main)" for the primary one.
QString displayTitle(const ScreenDescriptor& screen);
// "1920×1080 — click to open a window on this display", fractions dropped.
QString displayHelp(const ScreenDescriptor& screen);

} // namespace ravlen::SidebarTexts
