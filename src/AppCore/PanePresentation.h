#pragma once
// What a view shows of panes and tabs that is read across the model's parts: their titles, a pane's
// remote host, the theme and a pane's accent. The application model answers; a view that shows these
// without changing anything holds this face of it rather than the whole model.

#include "DesignSystem/RGBColor.h"
#include "DesignSystem/TerminalTheme.h"
#include "Support/Identifiers.h"

#include <optional>
#include <string>

namespace ravlen {

struct TabModel;

class PanePresentation {
public:
    virtual std::string paneTitle(const PaneID& pane) const = 0;
    virtual std::string tabTitle(const TabModel& tab) const = 0;
    // The ssh host alias of the pane, else the host its shell reported; none for a local pane.
    virtual std::optional<std::string> remoteHost(const PaneID& pane) const = 0;
    // The theme the settings and the desktop's appearance choose now.
    virtual TerminalTheme theme() const = 0;
    // The accent of a pane (none: the window's own accent).
    virtual RGBColor accent(const std::optional<PaneID>& pane) const = 0;

protected:
    ~PanePresentation() = default;
};

} // namespace ravlen
