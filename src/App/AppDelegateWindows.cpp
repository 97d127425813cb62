// The settings window and the About box.

#include "App/AppDelegate.h"

#include "AppCore/AppModel.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace ravlen {

namespace {

constexpr int settingsWidth = 640;
constexpr int settingsHeight = 520;

// Closing only hides it, so the same window comes back next time.
class SettingsWindow final : public QWidget {
public:
    SettingsWindow() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
        setWindowTitle(QStringLiteral("Ravlen Settings"));
        setFixedSize(settingsWidth, settingsHeight);
    }
};

} // namespace

void AppDelegate::showSettings() {
    if (!model_)
        return;
    if (!settingsWindow_) {
        settingsWindow_ = new SettingsWindow;
        settingsWindow_->setParent(nullptr);
        connect(this, &QObject::destroyed, settingsWindow_.data(), &QObject::deleteLater);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), QSize(settingsWidth, settingsHeight));
            frame.moveCenter(screen->availableGeometry().center());
            settingsWindow_->move(frame.topLeft());
        }
    }
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

void AppDelegate::showAbout() {
    const QString version = QCoreApplication::applicationVersion();
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("About Ravlen"));
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Ravlen ") + version);
    box.setInformativeText(
        QStringLiteral("Native Linux terminal — Ravlen Next design.\n"
                       "Terminal emulation by Ravlen's own terminal engine, written by the "
                       "Ravlen developers under Ravlen's licence.\n"
                       "SSH and git are provided by the system tools."));
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.exec();
}

} // namespace ravlen
