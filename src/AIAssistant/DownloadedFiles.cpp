// Which files a downloader writes, so that running one of them later in the line counts as running
// downloaded code.

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AIAssistant/RiskAnalysis.h"

#include <algorithm>

namespace ravlen::risk {
namespace {

// How one downloader names what it saves.
struct DownloaderOptions {
    // Must contain `outputLetter` too: the scan in downloadedFiles() compares a letter with it
    // only after finding that letter here.
    std::string_view valueLetters;                 // short options that take a value
    char outputLetter;                             // the short option naming the saved file
    std::vector<std::string_view> outputLongNames; // its long spellings
    char remoteNameLetter;                         // saves under the URL's own name ('\0': none)
    std::vector<std::string_view> remoteNameLongNames;
    bool savesByDefault; // without options it saves under the URL's name
};

const DownloaderOptions* optionsOf(const std::string& name) {
    // The tables are static so that the pointer handed back stays valid after the call; a null
    // result means the command is not a known downloader.
    static const DownloaderOptions curl{"AbcCdDeEFHKmoPQrtTuUwxXyYz",           'o',  {"--output"}, 'O',
                                        {"--remote-name", "--remote-name-all"}, false};
    static const DownloaderOptions wget{"aABDeiIlOoPQRtTUwX", 'O', {"--output-document"}, '\0', {}, true};
    static const DownloaderOptions aria2c{"dijlostux", 'o', {"--out"}, '\0', {}, true};
    static const DownloaderOptions fetch{"BioNST", 'o', {"--output"}, '\0', {}, true};
    if (name == "curl") {
        return &curl;
    }
    if (name == "wget") {
        return &wget;
    }
    if (name == "aria2c") {
        return &aria2c;
    }
    if (name == "fetch") {
        return &fetch;
    }
    return nullptr;
}

// The name a URL's file is saved under: the last part of its path, without query or fragment.
std::string remoteName(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
    }
    url = url.substr(0, url.find_first_of("?#"));
    const auto slash = url.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(url.substr(slash + 1));
}

bool savesNothing(std::string_view file) {
    return file.empty() || isHarmlessDevice(file);
}

} // namespace

// Collects redirection targets for every command, then, for a known downloader, the names its
// options give or, failing those, the names taken from its URLs.
Words downloadedFiles(const std::string& name, const Words& args, const Words& outputTargets) {
    Words files;
    std::copy_if(outputTargets.begin(), outputTargets.end(), std::back_inserter(files),
                 [](const std::string& target) { return !savesNothing(target); });
    const DownloaderOptions* options = optionsOf(name);
    if (options == nullptr) {
        return files;
    }
    bool namedOutput = false;
    bool remoteNames = options->savesByDefault;
    Words urls;
    auto isOneOf = [](const std::vector<std::string_view>& names, std::string_view option) {
        return std::find(names.begin(), names.end(), option) != names.end();
    };
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        // Empty when the option is the last word; a name read from it is then erased at the end.
        const std::string next = index + 1 < args.size() ? args[index + 1] : std::string();
        if (!isOption(arg)) {
            urls.push_back(arg);
            continue;
        }
        if (arg.starts_with("--")) {
            const std::string_view option = std::string_view(arg).substr(0, arg.find('='));
            const bool attached = arg.find('=') != std::string::npos;
            if (isOneOf(options->outputLongNames, option)) {
                namedOutput = true;
                files.push_back(attached ? arg.substr(arg.find('=') + 1) : next);
                // A separate value is stepped over, so that it is not taken for a URL on the next
                // round.
                index += attached ? 0 : 1;
            } else if (isOneOf(options->remoteNameLongNames, option)) {
                remoteNames = true;
            }
            continue;
        }
        // Short options may be bundled. In "-sLo x.sh", curl's "s" and "L" take no value and are
        // passed over, then "o" ends the word and takes "x.sh" from the next one; in "-ox.sh" the
        // value is the rest of the word.
        for (std::size_t letter = 1; letter < arg.size(); ++letter) {
            const char c = arg[letter];
            // Tested before the value letters because curl's "O" takes no value: the scan has to
            // note it and go on through the bundle.
            if (c == options->remoteNameLetter) {
                remoteNames = true;
            }
            if (options->valueLetters.find(c) == std::string_view::npos) {
                continue;
            }
            const bool attached = letter + 1 < arg.size();
            if (c == options->outputLetter) {
                namedOutput = true;
                files.push_back(attached ? arg.substr(letter + 1) : next);
            }
            index += attached ? 0 : 1;
            // What follows a value letter is its value, not more options, so reading on would find
            // options that were never given.
            break;
        }
    }
    // An explicit output name takes the place of the URL names: "wget -O x.sh URL" gives only
    // "x.sh", although wget saves by default.
    if (remoteNames && !namedOutput) {
        for (const auto& url : urls) {
            files.push_back(remoteName(url));
        }
    }
    // Redirection targets were filtered when copied; this pass catches the names that came from
    // options and URLs.
    std::erase_if(files, [](const std::string& file) { return savesNothing(file); });
    return files;
}

} // namespace ravlen::risk
