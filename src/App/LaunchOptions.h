#pragma once
// What a launch asks for. The options are words on the command line, "-RavlenDataDir PATH",
// "-RavlenFresh YES", "-RavlenPreset grid4", "-RavlenPerform newTab,splitRight", with the same keys
// in ~/.config/Ravlen/Ravlen.conf ([General]) as their lasting form; the command line wins. Besides
// them: folders to open, "--new-window" and "--open-folder-service PATH...".

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

struct LaunchOptions {
    std::optional<std::string> dataDir; // a leading "~" expanded; an empty text is no folder
    bool fresh = false;
    std::optional<std::string> preset;
    std::optional<std::string> perform;
    std::vector<std::string> folders;        // the arguments that are not options, as given
    std::vector<std::string> serviceFolders; // after --open-folder-service
    bool newWindow = false;
    // One line each for what was not understood; the launch goes on without it.
    std::vector<std::string> notes;

    bool operator==(const LaunchOptions&) const = default;

    // `arguments` without the program name; `stored` the configuration file's keys and values.
    static LaunchOptions parse(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& stored,
                               const std::string& homeFolder);
    // The [General] keys of ~/.config/Ravlen/Ravlen.conf (none when the file is absent, or when it is not
    // a regular file or is larger than a store may be, which is said on stderr and never read).
    static std::map<std::string, std::string> readStored();
};

namespace LaunchOptionText {
// YES/NO, true/false, 1/0 in any case; anything else is none.
std::optional<bool> boolean(const std::string& text);
// "~" and "~/..." in the home folder; other paths unchanged.
std::string expandTilde(const std::string& path, const std::string& homeFolder);
} // namespace LaunchOptionText

// The actions named at launch: split at ",", empty pieces and pieces naming no action dropped (no
// trimming), each with its delay after launch: 0.8 s, then 0.6 s more for each further one.
struct LaunchStep {
    std::string action;
    int delayMilliseconds = 0;
    bool operator==(const LaunchStep&) const = default;
};
std::vector<LaunchStep> launchSteps(const std::string& perform);

} // namespace ravlen
