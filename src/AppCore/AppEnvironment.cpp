/*
 * Builds the environment the running application uses, filling most fields with Linux desktop
 * services and Qt queries. Values that change while the program runs are stored as functions, so a
 * caller gets the current answer on each call instead of one frozen at startup.
 */
#include "AppCore/AppEnvironment.h"

#include "AIAssistant/SecretServiceStore.h"
#include "AppCore/DBusNotifier.h"
#include "AppCore/PortalAppearanceProbe.h"
#include "AppCore/ScreenReader.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>

namespace ravlen {

AppEnvironment AppEnvironment::live(StoreLocations locations) {
    AppEnvironment environment;
    environment.locations = std::move(locations);
    environment.secrets = std::make_shared<SecretServiceStore>();
    environment.screens = [] { return ScreenReader::current(); };
    environment.showsWindows = true;
    // Answers at once, inside the call, so code that asks before the views install an alert is not
    // left waiting.
    environment.ask = [](const Question& question) { question.answer(false); };
    environment.persists = true;
    environment.scheduler = &Scheduler::system();
    environment.clipboard = std::make_shared<SystemClipboard>();
    environment.desktop = std::make_shared<SystemDesktop>();
    environment.notifier = std::make_shared<DBusNotifier>();
    environment.appearance = std::make_shared<PortalAppearanceProbe>();
    environment.isAppActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    environment.pointer = []() -> std::optional<ScreenPoint> {
        // The primary screen's geometry is read with each cursor position, so the conversion
        // follows a changed display layout.
        return ScreenSpace::fromQt(QCursor::pos(), ScreenSpace::primaryGeometry());
    };
    environment.homeFolder = QDir::homePath().toStdString();
    return environment;
}

} // namespace ravlen
