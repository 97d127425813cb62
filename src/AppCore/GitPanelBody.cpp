/*
 * Tests the focus in order, so lookup is called only without a remote host and with a directory.
 */
#include "AppCore/GitPanelBody.h"

namespace ravlen::GitPanelBody {

Body choose(const Focus& focus, const Lookup& lookup) {
    if (focus.remoteHost)
        return Remote{*focus.remoteHost};
    if (!focus.workingDirectory)
        return NoSession{};
    return lookup(*focus.workingDirectory);
}

} // namespace ravlen::GitPanelBody
