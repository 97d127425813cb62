#include "Views/Window/FirstExposure.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace ravlen::FirstExposure {

namespace {

// Lives on the window until the window is exposed or the wait ends, whichever comes first.
class ExposureWait final : public QObject {
public:
    ExposureWait(QWindow& window, std::chrono::milliseconds atMost, std::function<void()> call)
        : QObject(&window), window_(window), call_(std::move(call)) {
        window.installEventFilter(this);
        QTimer::singleShot(atMost, this, [this] { finish(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt draws the window while it delivers this event; the call comes after, from the loop.
        if (watched == &window_ && event->type() == QEvent::Expose && window_.isExposed())
            QTimer::singleShot(0, this, [this] { finish(); });
        return false;
    }

private:
    void finish() {
        if (!call_)
            return;
        window_.removeEventFilter(this);
        std::exchange(call_, nullptr)();
        deleteLater();
    }

    QWindow& window_;
    std::function<void()> call_;
};

} // namespace

void whenExposed(QWindow& window, std::chrono::milliseconds atMost, std::function<void()> call) {
    if (window.isExposed()) {
        call();
        return;
    }
    new ExposureWait(window, atMost, std::move(call));
}

} // namespace ravlen::FirstExposure
