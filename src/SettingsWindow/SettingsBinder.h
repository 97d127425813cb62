#pragma once
// Binds a page's controls to fields of the settings record. A user change reads the state's record,
// replaces one field and assigns the whole record back at once. Syncing from the state blocks each
// control's signals, so no control ever writes a setting back on its own: a picker whose stored value
// matches no option shows no selection, and a slider or stepper never clamps a stored value.

#include "AppCore/AppState.h"
#include "SettingsWindow/SettingRules.h"
#include "Views/Kit/CoalescedCall.h"

#include <QComboBox>
#include <QObject>
#include <QSignalBlocker>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QSlider;

namespace ravlen {

class Stepper;

class SettingsBinder final : public QObject {
public:
    using Sync = std::function<void(const AppSettings&)>;

    // Follows the settings until `owner` goes.
    SettingsBinder(AppState& state, QObject& owner);

    AppState& state() const { return state_; }

    template <typename Value> void write(Value AppSettings::*field, Value value) const {
        AppSettings settings = state_.settings();
        settings.*field = std::move(value);
        state_.setSettings(std::move(settings));
    }

    void toggle(QCheckBox* box, bool AppSettings::*field);
    void text(QLineEdit* edit, std::string AppSettings::*field);
    // The empty text stands for none both ways; any other text is stored exactly as typed.
    void optionalText(QLineEdit* edit, std::optional<std::string> AppSettings::*field);
    // The slider's whole travel covers minimum to maximum; it writes as it moves.
    void slider(QSlider* slider, double AppSettings::*field, double minimum, double maximum);
    // A slider over whole ticks (see `SettingRules::SliderScale`); it writes as it moves.
    void slider(QSlider* slider, double AppSettings::*field, const SettingRules::SliderScale& scale);
    void stepper(Stepper* stepper, std::int64_t AppSettings::*field, const SettingRules::StepRange& range,
                 std::function<QString(std::int64_t)> label);

    // A picker over `options`; `shown` maps a stored value to the one whose option shows selected.
    template <typename Value>
    void choice(QComboBox* combo, Value AppSettings::*field,
                const std::vector<SettingRules::Option<Value>>& options,
                std::function<Value(Value)> shown = {}) {
        for (const auto& option : options)
            combo->addItem(QString::fromUtf8(option.label));
        QObject::connect(combo, &QComboBox::activated, this, [this, field, options](int index) {
            if (index >= 0 && index < int(options.size()))
                write(field, options[std::size_t(index)].value);
        });
        onSync([combo, field, options, shown](const AppSettings& settings) {
            const Value value = shown ? shown(settings.*field) : settings.*field;
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(SettingRules::indexOf(options, value));
        });
    }

    // Runs with every other sync; the function blocks its own controls' signals.
    void onSync(Sync sync);
    // Brings every bound control to the state's record now.
    void syncNow();

private:
    AppState& state_;
    std::vector<Sync> syncs_;
    CoalescedCall refresh_;
};

} // namespace ravlen
