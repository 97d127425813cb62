#pragma once
// Every user preference of the application, as one plain value. Reading from JSON is tolerant: a bad
// field keeps its default and never spoils another field.

#include "DesignSystem/ChromeDensity.h"
#include "DesignSystem/RGBColor.h"
#include "DesignSystem/TerminalTheme.h"
#include "DesignSystem/ThemeCatalog.h"
#include "SettingsModel/KeyChord.h"
#include "SettingsModel/SettingsEnums.h"
#include "Support/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

// Stands for the system's monospaced font (fontconfig's "Monospace" family).
inline constexpr std::string_view systemMonospacedFontName = "Monospace";

struct AppSettings {
    AppearanceMode appearance = AppearanceMode::system;
    std::string darkThemeID{ThemeCatalog::defaultDarkID};
    std::string lightThemeID{ThemeCatalog::defaultLightID};
    std::optional<RGBColor> accentOverride; // absent: the theme's own accent
    std::string fontName{systemMonospacedFontName};
    double fontSize = 13.0;
    CursorShape cursorShape = CursorShape::block;
    bool cursorBlink = true;
    double backgroundOpacity = 1.0;
    bool backgroundBlur = false;
    bool showStatusBar = true;
    bool showSidebar = false;
    bool showPaneHeaders = true;
    ChromeMaterial chromeMaterial = ChromeMaterial::translucent;
    bool useLiquidGlass = true;
    ChromeDensity density = ChromeDensity::compact;
    MotionPreference motion = MotionPreference::system;
    bool dynamicAccent = true;
    bool ambientGradient = true;
    bool completionFeedback = true;
    std::vector<std::string> toolbarItems = defaultToolbarItems();
    std::int64_t scrollbackLines = 20000;
    bool optionAsMeta = true;
    bool mouseReporting = true;
    BellMode bell = BellMode::visual;
    bool useMetalRenderer = false;
    std::optional<std::string> shellPath; // absent: the account's login shell
    bool loginShell = true;
    std::optional<std::string> startupDirectory; // absent: the home folder
    bool newPaneInheritsDirectory = true;
    std::string startupCommand; // empty: none
    PasteConfirmation pasteConfirmation = PasteConfirmation::multiline;
    ClipboardAccess clipboardWrite = ClipboardAccess::ask;
    ClipboardAccess clipboardRead = ClipboardAccess::deny;
    bool confirmCloseRunning = true;
    bool confirmQuitRunning = true;
    bool recordHistory = false;
    bool privateMode = false;
    bool restoreWorkspaceOnLaunch = true;
    bool notifyOnLongCommand = false;
    std::int64_t longCommandSeconds = 20;
    NewWindowScreen newWindowScreen = NewWindowScreen::active;
    bool quickTerminalEnabled = false;
    KeyChord quickTerminalShortcut{"`", KeyModifiers::control | KeyModifiers::option};
    double quickTerminalHeightFraction = 0.42;
    bool assistantEnabled = false;
    bool assistantLocalOnly = false;
    bool assistantRedactSecrets = true;
    std::optional<std::string> assistantActiveProviderID;
    std::map<std::string, KeyChord> keyBindings; // action identifier -> chord replacing its default

    // "splitRight", "splitDown", "commandPalette", "toggleAssistant".
    static const std::vector<std::string>& defaultToolbarItems();

    // Tolerant reading; fails only when `value` is not an object. Ends with `sanitize()`.
    static json::JsonResult<AppSettings> fromJson(const json::Json& value);
    // Every field under its name; the four optional fields are left out when absent.
    json::Json toJson() const;

    // Brings the fields into their ranges. Runs only on reading: a value set in memory stays as set.
    void sanitize();

    TerminalTheme resolvedTheme(bool systemIsDark, bool increaseContrast) const;

    bool operator==(const AppSettings&) const = default;
};

} // namespace ravlen
