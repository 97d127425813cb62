#pragma once
// The desktop's appearance and accessibility options: dark colour scheme, high contrast, reduced
// motion. Light, off and off until (or unless) the desktop says otherwise.

#include "TerminalCore/ObservedFields.h"

#include <QObject>

namespace ravlen {

struct SystemAppearance {
    bool dark = false;
    bool highContrast = false;
    bool reduceMotion = false;
    bool operator==(const SystemAppearance&) const = default;
};

class AppearanceProbe : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The options as last read.
    virtual SystemAppearance current() const = 0;
    // Reads them again; `changed` follows when an answer changes them.
    virtual void refresh() = 0;

signals:
    void changed();
};

// A probe that always reports what it was given (tests, and sessions without a desktop).
class FixedAppearanceProbe final : public AppearanceProbe, public ObservedFields<FixedAppearanceProbe> {
    Q_OBJECT

public:
    explicit FixedAppearanceProbe(SystemAppearance appearance = {}, QObject* parent = nullptr)
        : AppearanceProbe(parent), appearance_(appearance) {}
    SystemAppearance current() const override { return appearance_; }
    void refresh() override {}
    void set(SystemAppearance appearance) { assign(appearance_, appearance, &FixedAppearanceProbe::changed); }

private:
    SystemAppearance appearance_;
};

} // namespace ravlen
