/*
 * Finds which known command-line tools are installed by testing candidate paths. A search path is
 * split by directories, and detect joins each directory with the executable names of each tool
 * until one passes the test given to the constructor. That test can be replaced, so detect itself
 * does not touch the file system.
 */
#include "AIAssistant/AgentCLICatalog.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace ravlen {

json::Json AgentCLI::toJson() const {
    return json::Json{{"id", id}, {"displayName", displayName}, {"executableNames", executableNames}};
}

// All or nothing: one bad field or array element fails the whole record. An empty array is
// accepted, but detect can then never find that tool.
json::JsonResult<AgentCLI> AgentCLI::fromJson(const json::Json& value) {
    auto id = json::textField(value, "id");
    auto displayName = json::textField(value, "displayName");
    if (!id) {
        return fail(id.error());
    }
    if (!displayName) {
        return fail(displayName.error());
    }
    if (!json::has(value, "executableNames") || !value.at("executableNames").is_array()) {
        return fail(json::JsonError{"executableNames: expected an array"});
    }
    AgentCLI cli{*id, *displayName, {}};
    for (const auto& name : value.at("executableNames")) {
        auto text = json::toText(name);
        if (!text) {
            return fail(text.error());
        }
        cli.executableNames.push_back(*text);
    }
    return cli;
}

AgentCLICatalog::AgentCLICatalog(std::vector<AgentCLI> clis, ExecutableTest isExecutable)
    : clis_(std::move(clis)), isExecutable_(std::move(isExecutable)) {}

const std::vector<AgentCLI>& AgentCLICatalog::knownCLIs() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<AgentCLI> clis = {
        {"claude", "Claude Code", {"claude"}},
        {"codex", "Codex CLI", {"codex"}},
        {"gemini", "Gemini CLI", {"gemini"}},
        {"aider", "Aider", {"aider"}},
        {"opencode", "OpenCode", {"opencode"}},
        {"goose", "Goose", {"goose"}},
        {"amp", "Amp", {"amp"}},
        {"cursor-agent", "Cursor Agent", {"cursor-agent"}},
        {"copilot", "GitHub Copilot CLI", {"copilot"}},
        {"qwen", "Qwen Code", {"qwen"}},
        {"crush", "Crush", {"crush"}},
    };
    return clis;
}

// Keeps the search order and the first of any duplicates: "/usr/bin::/bin:/usr/bin" gives
// "/usr/bin" and "/bin". Empty pieces are dropped, although a shell reads them as the current
// directory.
std::vector<std::string> AgentCLICatalog::directories(std::string_view path) {
    std::vector<std::string> result;
    std::size_t start = 0;
    // start may equal the size, after a trailing colon or for an empty path. That last round gives
    // an empty piece, and start then moves past the size and ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string piece(path.substr(start, end - start));
        if (!piece.empty() && std::find(result.begin(), result.end(), piece) == result.end()) {
            result.push_back(std::move(piece));
        }
        start = end + 1;
    }
    return result;
}

bool AgentCLICatalog::isExecutableFile(const std::string& path) {
    struct stat info {};
    // access() alone is not enough: for root it accepts directories and any file with one x bit set.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0 &&
           (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::vector<DetectedAgentCLI> AgentCLICatalog::detect(const std::vector<std::string>& directories) const {
    std::vector<DetectedAgentCLI> detected;
    for (const auto& cli : clis_) {
        bool found = false;
        // Directories are the outer loop, so an earlier directory wins over an earlier name. The
        // copy is deliberate, as the text is changed below.
        for (std::string directory : directories) {
            if (!directory.empty() && directory.back() == '/') {
                // Avoids a double slash in the reported path. The root "/" becomes empty, and
                // joining then gives "/name" as it should.
                directory.pop_back();
            }
            for (const auto& name : cli.executableNames) {
                std::string candidate = directory + "/" + name;
                if (isExecutable_(candidate)) {
                    detected.push_back({cli, std::move(candidate)});
                    found = true;
                    break;
                }
            }
            // Leaves the directory loop too, so a tool appears at most once, with its first match,
            // and the results keep the order of clis_.
            if (found) {
                break;
            }
        }
    }
    return detected;
}

} // namespace ravlen
