/*
 * Binds each control in two directions: a user's change replaces one field of the settings record,
 * and a stored sync function copies that field back into the control. Binding runs the sync at
 * once, so a control shows its value as soon as it is bound. Later changes arrive through
 * `settingsChanged`, which schedules a refresh that runs the syncs in the order they were added.
 * The syncs for Qt's own controls block signals, since a refresh must not count as a user's
 * change.
 */
#include "SettingsWindow/SettingsBinder.h"

#include "SettingsWindow/Stepper.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace ravlen {

namespace {

constexpr int sliderSteps = 1000;

} // namespace

// The owner is also the QObject parent, so the binder and the connections made with it as context
// end with the owner.
SettingsBinder::SettingsBinder(AppState& state, QObject& owner)
    : QObject(&owner), state_(state), refresh_(*this, [this] { syncNow(); }) {
    connect(&state_, &AppState::settingsChanged, this, [this] { refresh_.schedule(); });
}

// The sync is kept for the binder's whole life, so the controls it captures must live as long. It
// runs once here, before the move empties it.
void SettingsBinder::onSync(Sync sync) {
    sync(state_.settings());
    syncs_.push_back(std::move(sync));
}

void SettingsBinder::syncNow() {
    // This pass does the work of a refresh that is still pending, so that one is dropped.
    refresh_.cancel();
    // A copy gives every sync the same record, even if one of them leads to a change of the state.
    const AppSettings settings = state_.settings();
    for (const Sync& sync : syncs_)
        sync(settings);
}

void SettingsBinder::toggle(QCheckBox* box, bool AppSettings::*field) {
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { write(field, on); });
    onSync([box, field](const AppSettings& settings) {
        const QSignalBlocker blocker(box);
        box->setChecked(settings.*field);
    });
}

void SettingsBinder::text(QLineEdit* edit, std::string AppSettings::*field) {
    connect(edit, &QLineEdit::textEdited, this,
            [this, field](const QString& typed) { write(field, typed.toStdString()); });
    onSync([edit, field](const AppSettings& settings) {
        const QString stored = QString::fromStdString(settings.*field);
        // Setting equal text would still move the cursor to the end, which would disturb typing in
        // the middle, as each keystroke writes and so leads back here.
        if (edit->text() == stored)
            return;
        const QSignalBlocker blocker(edit);
        edit->setText(stored);
    });
}

void SettingsBinder::optionalText(QLineEdit* edit, std::optional<std::string> AppSettings::*field) {
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& typed) {
        write(field, typed.isEmpty() ? std::nullopt : std::optional<std::string>(typed.toStdString()));
    });
    onSync([edit, field](const AppSettings& settings) {
        const auto& value = settings.*field;
        const QString stored = value ? QString::fromStdString(*value) : QString();
        if (edit->text() == stored)
            return;
        const QSignalBlocker blocker(edit);
        edit->setText(stored);
    });
}

void SettingsBinder::slider(QSlider* slider, double AppSettings::*field, double minimum, double maximum) {
    slider->setRange(0, sliderSteps);
    slider->setTracking(true);
    connect(slider, &QSlider::valueChanged, this, [this, field, minimum, maximum](int position) {
        // From 10 to 20, position 250 writes 10 + 10 * 250 / 1000 = 12.5.
        write(field, minimum + (maximum - minimum) * double(position) / sliderSteps);
    });
    onSync([slider, field, minimum, maximum](const AppSettings& settings) {
        // The two ends must differ, as their distance is the divisor. A stored value beyond them
        // puts the handle at the nearer end and stays stored as it is.
        const double fraction = (settings.*field - minimum) / (maximum - minimum);
        const QSignalBlocker blocker(slider);
        slider->setValue(int(std::lround(fraction * sliderSteps)));
    });
}

void SettingsBinder::slider(QSlider* slider, double AppSettings::*field,
                            const SettingRules::SliderScale& scale) {
    slider->setRange(0, scale.lastTick - scale.firstTick);
    slider->setTracking(true);
    connect(slider, &QSlider::valueChanged, this, [this, field, scale](int position) {
        write(field, double(scale.firstTick + position) / scale.ticksPerUnit);
    });
    onSync([slider, field, scale](const AppSettings& settings) {
        const QSignalBlocker blocker(slider);
        // With the opacity scale 0.57 becomes tick 570 and so position 270; moving to 270 writes
        // (300 + 270) / 1000 = 0.57 again. Rounding absorbs the binary error of the product.
        slider->setValue(int(std::lround(settings.*field * scale.ticksPerUnit)) - scale.firstTick);
    });
}

void SettingsBinder::stepper(Stepper* stepper, std::int64_t AppSettings::*field,
                             const SettingRules::StepRange& range,
                             std::function<QString(std::int64_t)> label) {
    connect(stepper, &Stepper::stepRequested, this, [this, field, range](bool up) {
        // The step starts from the value stored at the time of the click, so repeated clicks add
        // up without waiting for a refresh of the label.
        if (const auto next = SettingRules::stepped(state_.settings().*field, up, range))
            write(field, *next);
    });
    onSync([stepper, field, label = std::move(label)](const AppSettings& settings) {
        stepper->setLabel(label(settings.*field));
    });
}

} // namespace ravlen
