/*
 * Builds the page's controls section by section in the constructor and ties them to the settings
 * record. Data runs both ways: a user's change is written through the binder, or for the toolbar
 * boxes through the application state, and handlers registered with onSync copy the settings back
 * into the widgets. Where such a handler sets a check box or the font picker, it blocks that
 * widget's signals first, so that showing a stored value is not taken for an edit. The font list
 * is filled when the page is shown, not at construction, and its selection is then matched to the
 * stored name again.
 */
#include "SettingsWindow/AppearanceSettings.h"

#include "AppCore/AppAction.h"
#include "AppCore/AppState.h"
#include "SettingsWindow/AccentSwatch.h"
#include "SettingsWindow/SettingsBinder.h"
#include "TerminalCore/TerminalSession.h"
#include "Views/Kit/SymbolIcon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

namespace {

// Fixed, so that the slider beside the value keeps its length while the text changes, say from two
// characters to four.
constexpr int valueTextWidth = 44;
constexpr int smallControlPixelSize = 11;
constexpr int toolbarSymbolPixelSize = 14;

// The accessible name is set on the picker itself, because the visible text beside it is added
// separately by the row.
QComboBox* namedPicker(const QString& name) {
    auto* combo = new QComboBox;
    combo->setAccessibleName(name);
    return combo;
}

QPushButton* smallButton(const QString& text) {
    auto* button = new QPushButton(text);
    QFont font = button->font();
    font.setPixelSize(smallControlPixelSize);
    button->setFont(font);
    return button;
}

// A toolbar toggle's label: the action's title without its ellipsis.
QString toolbarLabel(AppAction action) {
    QString title = QString::fromStdString(AppActions::title(action));
    // Strips the single character U+2026 wherever it occurs; three typed full stops would stay.
    title.remove(QChar(0x2026));
    return title;
}

} // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. Each text is both parsed into the swatch's colour and shown as its tooltip, so an entry
// must be a form that RGBColor::fromHex accepts.
const std::vector<QString>& AppearanceSettings::swatchColours() {
    static const std::vector<QString> colours = {
        QStringLiteral("#4C8DFF"), QStringLiteral("#5CC8FF"), QStringLiteral("#8B6CFF"),
        QStringLiteral("#2FBF71"), QStringLiteral("#F2994A"), QStringLiteral("#F0707A"),
    };
    return colours;
}

// The binder must exist before the first section is added, since the sections register their
// controls with it. The order of the calls is the order of the sections on the page.
AppearanceSettings::AppearanceSettings(AppState& state, QWidget* parent)
    : SettingsPage(parent), state_(state), binder_(new SettingsBinder(state, *this)) {
    addThemeSection();
    addChromeSection();
    addMotionSection();
    addToolbarSection();
    addTextSection();
    addWindowSection();
}

void AppearanceSettings::addThemeSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Theme"));
    QComboBox* appearance = namedPicker(QStringLiteral("Appearance"));
    binder_->choice(appearance, &AppSettings::appearance, SettingRules::appearanceOptions());
    addLabelledRow(section, QStringLiteral("Appearance"), appearance);
    QComboBox* dark = namedPicker(QStringLiteral("Dark theme"));
    // The flag asks for the dark themes here and for the light ones below. Each picker has its own
    // settings field, so choosing a theme for one appearance leaves the other's choice alone.
    binder_->choice(dark, &AppSettings::darkThemeID, SettingRules::themeOptions(true));
    addLabelledRow(section, QStringLiteral("Dark theme"), dark);
    QComboBox* light = namedPicker(QStringLiteral("Light theme"));
    binder_->choice(light, &AppSettings::lightThemeID, SettingRules::themeOptions(false));
    addLabelledRow(section, QStringLiteral("Light theme"), light);
    addNote(section, QStringLiteral("When high contrast is on in your desktop's accessibility settings, the "
                                    "high-contrast theme is used automatically."));
    addAccentRow(section);
}

// Lays out the label, one swatch for each offered colour and the button that drops the override.
// The swatches do not mark themselves when clicked: a click only writes the setting, and the sync
// handler at the end decides which one carries the ring.
void AppearanceSettings::addAccentRow(QVBoxLayout* section) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Accent"));
    row->addWidget(label);
    row->addStretch(1);
    for (const QString& hex : swatchColours()) {
        // A text that does not parse falls back to a default-constructed colour, so the row still
        // gets a swatch for it.
        const auto colour = RGBColor::fromHex(hex.toStdString());
        auto* swatch = new AccentSwatch(colour.value_or(RGBColor{}), hex);
        // Captures the swatch pointer by value, as the loop variable is gone by the time of the
        // click. The explicit optional matches the type of the field, in which an empty value
        // means no override.
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] {
            binder_->write(&AppSettings::accentOverride, std::optional<RGBColor>(swatch->colour()));
        });
        // Kept for the sync handler below, which has to visit the whole row to move the ring from
        // one swatch to another.
        swatches_.push_back(swatch);
        row->addWidget(swatch);
    }
    QPushButton* themeDefault = smallButton(QStringLiteral("Theme default"));
    // Writes an empty optional rather than some colour, so the accent is no longer overridden.
    connect(themeDefault, &QPushButton::clicked, this,
            [this] { binder_->write(&AppSettings::accentOverride, std::optional<RGBColor>()); });
    row->addWidget(themeDefault);
    section->addLayout(row);
    binder_->onSync([this](const AppSettings& settings) {
        // An empty optional equals no colour, so without an override every ring goes away. The
        // same happens with a stored colour that is not among those offered.
        for (AccentSwatch* swatch : swatches_)
            swatch->setChosen(settings.accentOverride == swatch->colour());
    });
}

void AppearanceSettings::addChromeSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Chrome"));
    QComboBox* surface = namedPicker(QStringLiteral("Surface"));
    binder_->choice(surface, &AppSettings::chromeMaterial, SettingRules::chromeMaterialOptions());
    addLabelledRow(section, QStringLiteral("Surface"), surface);
    // No desktop here offers a glass material to applications: the toggle only shows the stored value
    // (the settings file keeps it) and is never written; the note under it says why.
    QCheckBox* glass = addToggle(section, QStringLiteral("Glass material for floating surfaces"));
    // Disabling keeps the user from changing the box, while setChecked in the handler below still
    // works.
    glass->setEnabled(false);
    binder_->onSync([glass](const AppSettings& settings) {
        const QSignalBlocker blocker(glass);
        glass->setChecked(settings.useLiquidGlass);
    });
    addNote(section, QStringLiteral("This desktop offers no glass material to applications, so floating "
                                    "surfaces use the standard materials."));
    QComboBox* density = namedPicker(QStringLiteral("Title bar"));
    binder_->choice(density, &AppSettings::density, SettingRules::densityOptions());
    addLabelledRow(section, QStringLiteral("Title bar"), density);
    // addToggle creates the box and places it in the section; the binder then connects it to its
    // field. The two notes in this section stand where they do because rows appear in the order
    // they are added.
    binder_->toggle(addToggle(section, QStringLiteral("Dynamic accent: one colour per SSH host")),
                    &AppSettings::dynamicAccent);
    binder_->toggle(addToggle(section, QStringLiteral("Ambient accent light")),
                    &AppSettings::ambientGradient);
    addNote(section,
            QStringLiteral("Translucency applies to the chrome only. The terminal text surface stays "
                           "opaque unless you lower the window opacity below."));
}

void AppearanceSettings::addMotionSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Motion"));
    QComboBox* animations = namedPicker(QStringLiteral("Animations"));
    binder_->choice(animations, &AppSettings::motion, SettingRules::motionOptions());
    addLabelledRow(section, QStringLiteral("Animations"), animations);
    binder_->toggle(addToggle(section, QStringLiteral("Signal when a command ends")),
                    &AppSettings::completionFeedback);
    addNote(section, QStringLiteral("Terminal output is never animated. With reduced motion, movement is "
                                    "replaced by short fades."));
}

// Adds one box for each candidate action. Its state is membership in the stored list: the box is
// ticked when the action's case text occurs in toolbarItems, and ticking or clearing it goes
// through AppState::setToolbar rather than a direct write of the list.
void AppearanceSettings::addToolbarSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Toolbar"));
    for (const AppAction action : AppActions::toolbarCandidates()) {
        QCheckBox* box = addToggle(section, toolbarLabel(action));
        box->setIcon(SymbolIcon::make(AppActions::symbol(action)));
        box->setIconSize(QSize(toolbarSymbolPixelSize, toolbarSymbolPixelSize));
        connect(box, &QCheckBox::toggled, this, [this, action](bool on) { state_.setToolbar(action, on); });
        // An owned copy of the text, captured by value, because the handler runs long after this
        // loop has ended.
        const std::string name{caseText(action)};
        binder_->onSync([box, name](const AppSettings& settings) {
            // Without the blocker, setChecked would emit toggled and call setToolbar from inside
            // the sync, writing back a value that was only being shown.
            const QSignalBlocker blocker(box);
            const auto& items = settings.toolbarItems;
            box->setChecked(std::find(items.begin(), items.end(), name) != items.end());
        });
    }
    QPushButton* reset = smallButton(QStringLiteral("Reset Toolbar"));
    // Replaces the whole list at once; the boxes are not touched here, as their sync handlers read
    // the list.
    connect(reset, &QPushButton::clicked, this,
            [this] { binder_->write(&AppSettings::toolbarItems, AppSettings::defaultToolbarItems()); });
    auto* row = new QHBoxLayout;
    row->addWidget(reset);
    row->addStretch(1);
    section->addLayout(row);
}

void AppearanceSettings::addTextSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Text"));
    fonts_ = namedPicker(QStringLiteral("Font"));
    // A first entry until loadFonts replaces the list on show. The length is passed along because
    // a string view need not end in a null character.
    fonts_->addItem(QString::fromUtf8(systemMonospacedFontName.data(), int(systemMonospacedFontName.size())));
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // refilling or syncing the list never writes a font name.
    connect(fonts_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            binder_->write(&AppSettings::fontName, fonts_->itemText(index).toStdString());
    });
    // Ignores the settings it is handed, since syncFontSelection reads them from the state and
    // also serves loadFonts, which has none to pass.
    binder_->onSync([this](const AppSettings&) { syncFontSelection(); });
    addLabelledRow(section, QStringLiteral("Font"), fonts_);
    addScaledSlider(section, QStringLiteral("Size"), &AppSettings::fontSize, SettingRules::fontSizeScale,
                    &SettingRules::fontSizeText);
    addNote(section,
            QStringLiteral("Ligatures follow the font: choose a font with programming ligatures to get "
                           "them. Line spacing is fixed by the rendering engine."));
    QComboBox* cursor = namedPicker(QStringLiteral("Cursor"));
    binder_->choice(cursor, &AppSettings::cursorShape, SettingRules::cursorShapeOptions());
    addLabelledRow(section, QStringLiteral("Cursor"), cursor);
    binder_->toggle(addToggle(section, QStringLiteral("Blinking cursor")), &AppSettings::cursorBlink);
}

void AppearanceSettings::addWindowSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Window"));
    addScaledSlider(section, QStringLiteral("Opacity"), &AppSettings::backgroundOpacity,
                    SettingRules::opacityScale, &SettingRules::opacityText);
    // Stored for the desktops that can blur; nothing here draws a blur.
    binder_->toggle(addToggle(section, QStringLiteral("Blur what is behind translucent windows")),
                    &AppSettings::backgroundBlur);
    binder_->toggle(addToggle(section, QStringLiteral("Use the GPU renderer (experimental)")),
                    &AppSettings::useMetalRenderer);
    addNote(section, QStringLiteral("The default CPU renderer is the measured, supported path. See "
                                    "BENCHMARKS.md before enabling the GPU renderer."));
}

// Binds one floating-point field to a slider and a text label. The field pointer selects the
// setting, the scale goes to the binder for the slider, and valueText turns the stored number into
// the label's words. The label follows the settings, not the slider's position, so it shows the
// value in force.
void AppearanceSettings::addScaledSlider(QVBoxLayout* section, const QString& label,
                                         double AppSettings::*field, const SettingRules::SliderScale& scale,
                                         std::string (*valueText)(double)) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setAccessibleName(label);
    binder_->slider(slider, field, scale);
    auto* value = new QLabel;
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignCenter);
    value->setFixedWidth(valueTextWidth);
    value->setAccessibleName(label + QStringLiteral(" value"));
    // The member pointer and the function pointer are copied into the handler, which outlives this
    // call; capturing them by reference would leave them dangling.
    binder_->onSync([value, field, valueText](const AppSettings& settings) {
        value->setText(QString::fromStdString(valueText(settings.*field)));
    });
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text);
    // The stretch factor gives all spare width to the slider; the label and the value keep theirs.
    row->addWidget(slider, 1);
    row->addWidget(value);
    section->addLayout(row);
}

// Replaces the list with the families reported now. Adding items to an empty combo box makes the
// first one current, so the selection has to be restored last, or the picker would show a font
// that is not the stored one.
void AppearanceSettings::loadFonts() {
    const QStringList families = TerminalSession::monospacedFontFamilies();
    // syncFontSelection sets a blocker of its own on the same widget. That is harmless, because a
    // blocker restores the state it found, so signals stay blocked until this one ends.
    const QSignalBlocker blocker(fonts_);
    fonts_->clear();
    fonts_->addItems(families);
    syncFontSelection();
}

void AppearanceSettings::syncFontSelection() {
    const QSignalBlocker blocker(fonts_);
    // The whole name must match, including case. A stored font that is not in the list gives index
    // -1: the picker shows no selection and the stored name is left as it is.
    fonts_->setCurrentIndex(fonts_->findText(QString::fromStdString(state_.settings().fontName),
                                             Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void AppearanceSettings::showEvent(QShowEvent* event) {
    // The base class goes first; the reload then runs on each show, so fonts installed since the
    // last one can appear.
    SettingsPage::showEvent(event);
    loadFonts();
}

} // namespace ravlen
