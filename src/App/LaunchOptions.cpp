/*
 * Turns the command line and the configuration file into one LaunchOptions value, and a list of
 * action names into timed steps. readStored() supplies the map that parse() starts from, and
 * parse() writes command-line values over it before it interprets any of them, so both sources go
 * through the same checks. What parse() cannot use becomes a note instead of stopping the launch.
 * launchSteps() works separately, on the text kept in the perform option.
 */
#include "App/LaunchOptions.h"

#include "AppCore/AppAction.h"
#include "SessionStore/Envelope.h"
#include "Support/Files.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace ravlen {

namespace {

constexpr int firstStepDelay = 800;
constexpr int stepInterval = 600;

const std::vector<std::string> optionKeys{"RavlenDataDir", "RavlenFresh", "RavlenPreset", "RavlenPerform"};

std::string lowered(std::string text) {
    // The parameter is unsigned char because tolower() is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

std::optional<bool> LaunchOptionText::boolean(const std::string& text) {
    const std::string word = lowered(text);
    if (word == "yes" || word == "true" || word == "1")
        return true;
    if (word == "no" || word == "false" || word == "0")
        return false;
    return std::nullopt;
}

std::string LaunchOptionText::expandTilde(const std::string& path, const std::string& homeFolder) {
    if (path == "~")
        return homeFolder;
    // With the home folder "/home/u", "~/a" becomes "/home/u/a": only the "~" is cut, so the slash
    // is kept. "~name/a" does not match and is returned as it is.
    if (path.rfind("~/", 0) == 0)
        return homeFolder + path.substr(1);
    return path;
}

LaunchOptions LaunchOptions::parse(const std::vector<std::string>& arguments,
                                   const std::map<std::string, std::string>& stored,
                                   const std::string& homeFolder) {
    // Starting from the stored values lets each option on the command line overwrite its key; of
    // an option given twice, the last counts.
    std::map<std::string, std::string> values = stored;
    LaunchOptions options;
    bool serviceList = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // The first character is dropped unseen here and tested for "-" below. A shorter argument
        // looks up the empty text, which matches no key.
        const auto key =
            std::find(optionKeys.begin(), optionKeys.end(), argument.size() > 1 ? argument.substr(1) : "");
        if (!argument.empty() && argument.front() == '-' && key != optionKeys.end()) {
            if (index + 1 >= arguments.size()) {
                options.notes.push_back(argument + " needs a value; it is ignored.");
                break;
            }
            // The next argument is the value whatever it looks like: "-RavlenPreset --new-window"
            // sets the preset to "--new-window" and opens no extra window.
            values[*key] = arguments[++index];
            continue;
        }
        if (argument == "--new-window") {
            options.newWindow = true;
            continue;
        }
        // From here on, plain arguments go to serviceFolders, while options are still recognised
        // among them.
        if (argument == "--open-folder-service") {
            serviceList = true;
            continue;
        }
        // A lone "-" or an empty argument is not an option and is kept as a folder.
        if (argument.size() > 1 && argument.front() == '-') {
            options.notes.push_back("Unknown option " + argument + "; it is ignored.");
            continue;
        }
        (serviceList ? options.serviceFolders : options.folders).push_back(argument);
    }

    if (const auto found = values.find("RavlenDataDir"); found != values.end() && !found->second.empty())
        options.dataDir = LaunchOptionText::expandTilde(found->second, homeFolder);
    if (const auto found = values.find("RavlenFresh"); found != values.end()) {
        const auto value = LaunchOptionText::boolean(found->second);
        if (!value)
            options.notes.push_back("RavlenFresh \"" + found->second + "\" is not YES or NO; NO is used.");
        options.fresh = value.value_or(false);
    }
    if (const auto found = values.find("RavlenPreset"); found != values.end())
        options.preset = found->second;
    if (const auto found = values.find("RavlenPerform"); found != values.end())
        options.perform = found->second;
    return options;
}

std::map<std::string, std::string> LaunchOptions::readStored() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString path = folder + "/Ravlen/Ravlen.conf";
    // Read before any window, as the stores are and with their bound: QSettings would open whatever
    // stands there, and wait for ever on a FIFO or take all memory for a huge file.
    const std::string name = path.toUtf8().toStdString();
    const auto checked = files::readAll(QFile::encodeName(path).toStdString(), envelope::maximumFileBytes);
    if (!checked) {
        // Other failures, an absent file among them, give no message and simply no stored values.
        const int code = checked.error().code;
        if (code == files::notRegularFile)
            std::fprintf(stderr, "ravlen: %s is not a regular file; it is ignored.\n", name.c_str());
        else if (code == EFBIG)
            std::fprintf(stderr,
                         "ravlen: %s is larger than %zu MiB, so it was not read, and was left as it is. "
                         "Defaults are in use.\n",
                         name.c_str(), envelope::maximumFileBytes >> 20);
        return {};
    }
    QSettings file(path, QSettings::IniFormat);
    std::map<std::string, std::string> values;
    for (const std::string& key : optionKeys) {
        // QSettings reads the [General] section's keys as its top-level keys.
        const QVariant value = file.value(QString::fromStdString(key));
        if (value.isValid())
            values[key] = value.toString().toStdString();
    }
    return values;
}

std::vector<LaunchStep> launchSteps(const std::string& perform) {
    std::vector<LaunchStep> steps;
    std::size_t start = 0;
    while (start <= perform.size()) {
        // The last piece has no comma after it, so npos is cut down to the text's length; start
        // then passes the end and the loop stops.
        const std::size_t end = std::min(perform.find(',', start), perform.size());
        const std::string piece = perform.substr(start, end - start);
        if (!piece.empty() && caseFromText<AppAction>(piece)) {
            // Counts the steps kept so far, so dropped pieces leave no gap: if both names are
            // actions, "newTab,,splitRight" gives delays of 800 and 1400 ms.
            const int delay = firstStepDelay + static_cast<int>(steps.size()) * stepInterval;
            steps.push_back({piece, delay});
        }
        start = end + 1;
    }
    return steps;
}

} // namespace ravlen
