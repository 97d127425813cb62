/*
 * Runs a real settings view over a model that a test can prepare and inspect. Stored settings have
 * to be written before open, because that is where the model reads them, and the view must exist
 * before a page is shown or a control is looked up. The finders search the whole view, not only
 * the shown page, and give the first match. A miss records a test failure and returns null, so
 * callers check the pointer before using it.
 */
#pragma once
// The settings view on a model of a temporary data folder, and the controls of its pages found by
// their texts.

#include "SettingsWindow/SettingsView.h"
#include "SettingsWindow/Stepper.h"
#include "common/AppTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace ravlen::testing {

// The pages in their tab order.
inline constexpr int generalPage = 0;
inline constexpr int appearancePage = 1;
inline constexpr int shellPage = 2;
inline constexpr int safetyPage = 3;
inline constexpr int shortcutsPage = 4;
inline constexpr int intelligencePage = 5;

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, the
// same as an empty file.
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Handling one event can post another, so later passes deliver what earlier ones queued.
inline void settleEvents() {
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
}

// The settings window's content on the model's parts.
inline std::unique_ptr<SettingsView> settingsViewOn(AppModel& model,
                                                    const std::string& shellsFile = "/etc/shells") {
    // The lambda holds the model by reference and asks for the quick terminal at each call, so the
    // model has to outlive the view.
    return std::make_unique<SettingsView>(
        model.state(), model.environment(), [&model] { return model.quickTerminal(); }, shellsFile);
}

struct SettingsFixture : ModelFixture {
    // A model reading the settings file as it is (none: the defaults), and the view on it.
    void open(const std::string& shellsFile = "/etc/shells") {
        model = std::make_unique<AppModel>(environment);
        view = settingsViewOn(*model, shellsFile);
        view->show();
        settleEvents();
    }

    void saveSettingsFile(const AppSettings& settings) const {
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(environment.locations.prepare());
        SessionStores stores(environment.locations);
        ASSERT_TRUE(stores.settings.save(settings));
    }

    void showPage(int index) {
        view->setCurrentIndex(index);
        settleEvents();
    }

    template <typename Control> Control* byName(const QString& name) const {
        for (Control* control : view->findChildren<Control*>()) {
            if (control->accessibleName() == name)
                return control;
        }
        ADD_FAILURE() << "no control named " << name.toStdString();
        return nullptr;
    }
    QCheckBox* toggle(const QString& text) const {
        for (QCheckBox* box : view->findChildren<QCheckBox*>()) {
            if (box->text() == text)
                return box;
        }
        ADD_FAILURE() << "no toggle " << text.toStdString();
        return nullptr;
    }
    Stepper* stepper(const QString& labelStart) const {
        for (Stepper* stepper : view->findChildren<Stepper*>()) {
            if (stepper->label().startsWith(labelStart))
                return stepper;
        }
        ADD_FAILURE() << "no stepper " << labelStart.toStdString();
        return nullptr;
    }

    // Declared in the derived fixture, so it is destroyed before the model in the base that it
    // refers to.
    std::unique_ptr<SettingsView> view;
};

} // namespace ravlen::testing
