/*
 * Words the session count for a tool tip; zero and negative counts read alike.
 */
#include "Panels/Hosts/HostsPanelTexts.h"

namespace ravlen::HostsPanelTexts {

std::string sessionsToolTip(int openSessions) {
    if (openSessions <= 0)
        return "No open session";
    return std::to_string(openSessions) + " open session(s)";
}

} // namespace ravlen::HostsPanelTexts
