/*
 * Draws icons as single characters of an icon font, found by name in a table fixed at compile
 * time. Painting looks the name up, sets the font at the wanted pixel size and draws the character
 * centred; the pixmap function does the same on a transparent image of its own. The font is loaded
 * on first use, and both asking for it and asking whether it is available go through that one
 * load. An unknown name draws nothing.
 */
#include "Views/Kit/Symbols.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace ravlen::Symbols {

namespace {

// The names are views of string literals, so they stay valid for the whole run and the table can
// be checked while compiling.
struct Entry {
    std::string_view name;     // the design's name
    std::string_view material; // the Material Icons name, for whoever edits this table
    // Each glyph fits one UTF-16 unit, which is why a single QChar is enough to draw it; a code
    // above 0xffff would need a wider type here and a surrogate pair when drawn.
    char16_t glyph;
};

// Sorted by design name.
constexpr std::array entries{
    Entry{"1.square", "filter_1", 0xe3d0},
    Entry{"2.square", "filter_2", 0xe3d1},
    Entry{"3.square", "filter_3", 0xe3d2},
    Entry{"4.square", "filter_4", 0xe3d4},
    Entry{"5.square", "filter_5", 0xe3d5},
    Entry{"6.square", "filter_6", 0xe3d6},
    Entry{"7.square", "filter_7", 0xe3d7},
    Entry{"8.square", "filter_8", 0xe3d8},
    Entry{"9.square", "filter_9", 0xe3d9},
    Entry{"arrow.clockwise", "refresh", 0xe5d5},
    Entry{"arrow.down", "arrow_downward", 0xe5db},
    Entry{"arrow.down.left.and.arrow.up.right.square", "fullscreen_exit", 0xe5d1},
    Entry{"arrow.down.right.and.arrow.up.left", "close_fullscreen", 0xf1cf},
    Entry{"arrow.left", "arrow_back", 0xe5c4},
    Entry{"arrow.left.and.right", "swap_horiz", 0xe8d4},
    Entry{"arrow.right", "arrow_forward", 0xe5c8},
    Entry{"arrow.right.circle", "arrow_circle_right", 0xeaaa},
    Entry{"arrow.triangle.branch", "fork_right", 0xebac},
    Entry{"arrow.triangle.merge", "call_merge", 0xe0b3},
    Entry{"arrow.up", "arrow_upward", 0xe5d8},
    Entry{"arrow.up.and.down", "swap_vert", 0xe8d5},
    Entry{"arrow.up.left.and.arrow.down.right", "open_in_full", 0xf1ce},
    Entry{"arrow.up.right.square", "open_in_new", 0xe89e},
    Entry{"bolt", "bolt", 0xea0b},
    Entry{"checkmark.shield", "verified_user", 0xe8e8},
    Entry{"chevron.down", "expand_more", 0xe5cf},
    Entry{"chevron.left", "chevron_left", 0xe5cb},
    Entry{"chevron.right", "chevron_right", 0xe5cc},
    Entry{"chevron.up", "expand_less", 0xe5ce},
    // The palette's own symbol: a keycap of another platform's command key would mean nothing here.
    Entry{"command", "manage_search", 0xf02f},
    Entry{"cpu", "memory", 0xe322},
    Entry{"desktopcomputer", "desktop_windows", 0xe30c},
    Entry{"display", "monitor", 0xef5b},
    Entry{"display.2", "screen_share", 0xe0e2},
    Entry{"doc.on.clipboard", "content_paste", 0xe14f},
    Entry{"dot.radiowaves.left.and.right", "sensors", 0xe51e},
    Entry{"equal.square", "drag_handle", 0xe25d},
    Entry{"eraser", "cleaning_services", 0xf0ff},
    Entry{"exclamationmark.octagon.fill", "report", 0xe160},
    Entry{"exclamationmark.triangle", "warning", 0xe002},
    Entry{"exclamationmark.triangle.fill", "warning", 0xe002},
    Entry{"eye.slash", "visibility_off", 0xe8f5},
    Entry{"flag.checkered", "sports_score", 0xf06e},
    Entry{"folder", "folder", 0xe2c7},
    Entry{"gearshape", "settings", 0xe8b8},
    Entry{"gearshape.2", "settings_suggest", 0xf05e},
    Entry{"info.circle", "info_outline", 0xe88f},
    Entry{"info.circle.fill", "info", 0xe88e},
    Entry{"key", "key", 0xe73c},
    Entry{"key.fill", "vpn_key", 0xe0da},
    Entry{"keyboard", "keyboard", 0xe312},
    Entry{"lock.shield", "security", 0xe32a},
    Entry{"macwindow.badge.plus", "add_to_photos", 0xe39d},
    Entry{"macwindow.on.rectangle", "flip_to_front", 0xe883},
    Entry{"magnifyingglass", "search", 0xe8b6},
    Entry{"moon", "dark_mode", 0xe51c},
    Entry{"network", "lan", 0xeb2f},
    Entry{"paintpalette", "palette", 0xe40a},
    Entry{"pencil", "edit", 0xe3c9},
    Entry{"pin", "push_pin", 0xf10d},
    Entry{"play.circle", "play_circle", 0xe1c4},
    Entry{"play.rectangle", "slideshow", 0xe41b},
    Entry{"plus", "add", 0xe145},
    Entry{"plus.square.on.square", "library_add", 0xe02e},
    Entry{"questionmark.circle", "help_outline", 0xe8fd},
    Entry{"questionmark.diamond", "help", 0xe887},
    Entry{"rectangle.3.group", "dashboard", 0xe871},
    Entry{"rectangle.bottomthird.inset.filled", "call_to_action", 0xe06c},
    Entry{"rectangle.dashed", "crop_free", 0xe3c2},
    Entry{"rectangle.expand.vertical", "height", 0xea16},
    Entry{"rectangle.inset.filled.and.person.filled", "co_present", 0xeaf0},
    Entry{"rectangle.split.1x2", "horizontal_split", 0xe947},
    Entry{"rectangle.split.2x1", "vertical_split", 0xe949},
    Entry{"rectangle.topthird.inset.filled", "web_asset", 0xe069},
    Entry{"selection.pin.in.out", "highlight_alt", 0xef52},
    Entry{"sidebar.left", "view_sidebar", 0xf114},
    Entry{"sparkle", "auto_awesome", 0xe65f},
    Entry{"sparkles", "auto_awesome", 0xe65f},
    Entry{"square.and.arrow.down", "save_alt", 0xe171},
    Entry{"square.and.arrow.up", "ios_share", 0xe6b8},
    Entry{"square.grid.2x2", "grid_view", 0xe9b0},
    Entry{"star", "star_border", 0xe83a},
    Entry{"star.fill", "star", 0xe838},
    Entry{"stop.circle", "stop_circle", 0xef71},
    Entry{"terminal", "terminal", 0xeb8e},
    Entry{"text.badge.plus", "post_add", 0xea20},
    Entry{"textformat", "text_format", 0xe165},
    Entry{"textformat.size", "format_size", 0xe245},
    Entry{"textformat.size.larger", "text_increase", 0xeae2},
    Entry{"textformat.size.smaller", "text_decrease", 0xeadd},
    Entry{"trash", "delete", 0xe872},
    // The window buttons of our frameless windows.
    Entry{"window.maximize", "crop_square", 0xe3c6},
    Entry{"window.minimize", "remove", 0xe15b},
    Entry{"window.restore", "filter_none", 0xe3e0},
    Entry{"xmark", "close", 0xe5cd},
};

// Compares each name with the one before it. The strict comparison also refuses duplicates, of
// which a binary search would only ever find one. Order is by character code, and a name comes
// before its own extensions: "display" precedes "display.2", and "arrow.down" precedes
// "arrow.down.left.and.arrow.up.right.square".
constexpr bool sortedByName() {
    for (std::size_t index = 1; index < entries.size(); ++index) {
        if (!(entries[index - 1].name < entries[index].name)) {
            return false;
        }
    }
    return true;
}
// A new entry put in the wrong place stops the build here, instead of making some lookups fail at
// run time.
static_assert(sortedByName(), "the symbol table is looked up by binary search");

constexpr std::string_view fontFamily = "Material Icons";
constexpr const char* fontFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The TrueType file is added directly, once. Fontconfig lists the family from each of the package's
// files, the compressed web fonts too, and Qt keeps the last it is told of: a web font, inflated into
// half a megabyte of heap, where the TrueType file is mapped from disk. Added, the file is the one
// used; and a fresh font cache may not list the family at all.
bool ensureFontLoaded() {
    // Both statics last for the whole run, so a failed load is remembered too and is not tried
    // again. The font database needs a running QGuiApplication, so the first call must come after
    // the application object exists.
    static std::once_flag once;
    static bool available = false;
    // Threads that arrive during the first call wait for it to finish, so the flag is always
    // written before it is read below.
    std::call_once(once, [] {
        const QString family =
            QString::fromUtf8(fontFamily.data(), static_cast<qsizetype>(fontFamily.size()));
        // Adding the file returns -1 on failure. Only then is the list of installed families
        // consulted, so a copy of the font installed elsewhere still counts as available.
        available = QFontDatabase::addApplicationFont(QString::fromUtf8(fontFile)) >= 0 ||
                    QFontDatabase::families().contains(family);
    });
    return available;
}

} // namespace

// The search yields the first entry not less than the name, which need not be a match: "folders"
// lands on "gearshape", and the comparison of names turns that into an empty result.
std::optional<char16_t> glyph(std::string_view name) {
    const auto* found =
        std::lower_bound(entries.begin(), entries.end(), name,
                         [](const Entry& entry, std::string_view key) { return entry.name < key; });
    // The end is tested first, because a name sorting after the last entry leaves nothing to
    // dereference.
    if (found == entries.end() || found->name != name) {
        return std::nullopt;
    }
    return found->glyph;
}

// Lists the names in table order, that is sorted; the views point into the table and need no
// copying to be kept.
std::vector<std::string_view> names() {
    std::vector<std::string_view> result;
    result.reserve(entries.size());
    for (const Entry& entry : entries) {
        result.push_back(entry.name);
    }
    return result;
}

// Returns a font even when the load failed, in which case Qt substitutes another family; callers
// that must know can ask fontAvailable().
QFont font(double pixelSize) {
    ensureFontLoaded();
    QFont result(QString::fromUtf8(fontFamily.data(), static_cast<qsizetype>(fontFamily.size())));
    // Qt takes whole pixel sizes above 0, so 14.4 becomes 14 and 0.3, which rounds to 0, becomes
    // 1.
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    // Hinting would snap the outlines to the pixel grid and could distort an icon at small sizes.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

// May itself be the call that loads the font, with the cost of reading it.
bool fontAvailable() {
    return ensureFontLoaded();
}

// The pixel size alone sets how large the glyph is; the rectangle only centres it, so the caller
// has to choose a size that fits.
void paint(QPainter& painter, const QRectF& rect, std::string_view name, const QColor& colour,
           double pixelSize) {
    // Looked up before the painter's state is saved, so the early return leaves nothing to
    // restore.
    const std::optional<char16_t> code = glyph(name);
    if (!code) {
        return;
    }
    painter.save();
    painter.setFont(font(pixelSize));
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignCenter, QString(QChar(*code)));
    painter.restore();
}

// The size is in logical pixels: 15.5 at a ratio of 2 gives a side of 16 and an image of 32 by 32
// device pixels. An unknown name gives a transparent pixmap of that size, not a null one.
QPixmap pixmap(std::string_view name, const QColor& colour, double pixelSize, double devicePixelRatio) {
    const int side = std::max(1, static_cast<int>(std::ceil(pixelSize)));
    QPixmap result(QSize(side, side) * devicePixelRatio);
    // Set before the painter is opened, so that painting below uses logical coordinates and the
    // glyph is drawn at full device resolution.
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter, QRectF(0, 0, side, side), name, colour, pixelSize);
    return result;
}

} // namespace ravlen::Symbols
