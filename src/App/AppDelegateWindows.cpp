// The settings window and the About box.

#include "App/AppDelegate.h"

#include "AppCore/AppModel.h"
#include "SettingsWindow/SettingsView.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace ravlen {

namespace {

// Taken from the view, so the fixed window size and the centring sum in showSettings() stay equal
// to the page's own size.
constexpr int settingsWidth = SettingsView::fixedWidth;
constexpr int settingsHeight = SettingsView::fixedHeight;

// Closing only hides it, so the same window, with the same page, comes back next time.
class SettingsWindow final : public QWidget {
public:
    explicit SettingsWindow(AppModel& model)
        : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
        setWindowTitle(QStringLiteral("Ravlen Settings"));
        setFixedSize(settingsWidth, settingsHeight);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The page gets a function to ask for the quick terminal, which queries the model again at
        // each call. It holds the model by reference, so the model has to outlive this window.
        layout->addWidget(
            new SettingsView(model.state(), model.environment(), [&model] { return model.quickTerminal(); }),
            0, Qt::AlignCenter);
    }
};

} // namespace

void AppDelegate::showSettings() {
    if (!model_)
        return;
    if (!settingsWindow_) {
        settingsWindow_ = new SettingsWindow(*model_);
        settingsWindow_->setParent(nullptr);
        // With no parent, no other object deletes the window through Qt's ownership tree, so the
        // delegate's end has to ask for it.
        connect(this, &QObject::destroyed, settingsWindow_.data(), &QObject::deleteLater);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Done only when the window is created, so showing it again does not force it back to
            // the centre.
            QRect frame(QPoint(), QSize(settingsWidth, settingsHeight));
            frame.moveCenter(screen->availableGeometry().center());
            settingsWindow_->move(frame.topLeft());
        }
    }
    settingsWindow_->show();
    // show() does nothing for a window that is already visible, so raising and activating bring it
    // forward when it is open behind others.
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
    // Runs its own event loop until the box is dismissed, which is why the box can live on the
    // stack.
    box.exec();
}

} // namespace ravlen
