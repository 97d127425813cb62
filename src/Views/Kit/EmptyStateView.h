#pragma once
// The placeholder of an empty list: an icon on a faint accent circle, a title and a wrapped message.

#include "Views/Kit/ChromeWidget.h"

#include <string>

class QLabel;

namespace ravlen {

class EmptyStateView : public ChromeWidget {
    Q_OBJECT

public:
    explicit EmptyStateView(QWidget* parent = nullptr);

    void setContent(const std::string& icon, const QString& title, const QString& message);
    QString title() const;
    QString message() const;
    // The 40-point circle behind the icon.
    QWidget* iconDisc() const;

protected:
    void chromeChanged() override;

private:
    class IconDisc;
    IconDisc* iconDisc_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace ravlen
