#pragma once
// The settings record's enumerations, each stored as the text of its case (see Support/CaseText.h).
// `ChromeDensity`, the eighth, lives with the chrome metrics in DesignSystem.

#include "DesignSystem/ChromeDensity.h"
#include "Support/CaseText.h"

#include <array>
#include <string_view>

namespace ravlen {

// Which theme family is shown: the system's appearance, or always dark or light.
enum class AppearanceMode { system, dark, light };
enum class CursorShape { block, underline, bar };
// The policy handed to the paste guard.
enum class PasteConfirmation { never, multiline, always };
// What a program may do with the clipboard; `ask` asks the user each time.
enum class ClipboardAccess { deny, ask, allow };
enum class BellMode { off, sound, visual, both };
enum class ChromeMaterial { solid, translucent };
// `reduced` always replaces movement by short fades.
enum class MotionPreference { system, reduced };
// Where new windows open: the active window's display, the primary display, or under the pointer.
enum class NewWindowScreen { active, main, pointer };

template <> struct CaseNames<AppearanceMode> {
    static constexpr std::array<std::string_view, 3> names{"system", "dark", "light"};
};
template <> struct CaseNames<CursorShape> {
    static constexpr std::array<std::string_view, 3> names{"block", "underline", "bar"};
};
template <> struct CaseNames<PasteConfirmation> {
    static constexpr std::array<std::string_view, 3> names{"never", "multiline", "always"};
};
template <> struct CaseNames<ClipboardAccess> {
    static constexpr std::array<std::string_view, 3> names{"deny", "ask", "allow"};
};
template <> struct CaseNames<BellMode> {
    static constexpr std::array<std::string_view, 4> names{"off", "sound", "visual", "both"};
};
template <> struct CaseNames<ChromeMaterial> {
    static constexpr std::array<std::string_view, 2> names{"solid", "translucent"};
};
template <> struct CaseNames<MotionPreference> {
    static constexpr std::array<std::string_view, 2> names{"system", "reduced"};
};
template <> struct CaseNames<NewWindowScreen> {
    static constexpr std::array<std::string_view, 3> names{"active", "main", "pointer"};
};

} // namespace ravlen
