#pragma once
// The sidebar's rows. `SidebarRow` is the common one (an icon, a one-line title, the help as tooltip)
// for presets, saved workspaces and displays; `SessionRow` shows one pane: its activity dot, its title
// shortened in the middle and, while a job runs, the program's name. Both light up under the pointer and
// report a left click anywhere on them. Rows are kept and updated in place, so one under the pointer
// stays the same widget from one update to the next, and handed on to other items as the sidebar scrolls.

#include "Views/Kit/HoverRow.h"
#include "Views/Kit/SessionActivity.h"
#include "Views/Kit/TextColour.h"

#include <QUuid>

#include <optional>
#include <string>

class QLabel;

namespace ravlen {

class MiddleElidedLabel;
class StatusDot;
class SymbolView;

// A row that reports a left click released over it.
class ClickableRow : public HoverRow {
    Q_OBJECT

public:
    explicit ClickableRow(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class SidebarRow : public ClickableRow {
    Q_OBJECT

public:
    explicit SidebarRow(QWidget* parent = nullptr);

    void setContent(const std::string& icon, const QString& title, const QString& help);
    QString title() const;

protected:
    void chromeChanged() override;

private:
    SymbolView* icon_ = nullptr;
    QLabel* title_ = nullptr;
};

class SessionRow : public ClickableRow {
    Q_OBJECT

public:
    explicit SessionRow(QWidget* parent = nullptr);

    struct Content {
        QString title;
        SessionActivity activity = SessionActivity::ended;
        std::optional<QString> program; // shown only while a job runs
        std::optional<QUuid> pulse;     // the pane's latest completion
        bool selected = false;
        bool operator==(const Content&) const = default;
    };
    // The dot takes the row's own palette (the pane's accent); the rest the window's. A row handed on to
    // another pane shows a pulse that already played (in the row that showed it first) as played.
    void setContent(const Content& content, const WindowColours& dotPalette, bool pulsePlayed = false);
    const Content& content() const { return content_; }
    StatusDot* dot() const { return dot_; }
    QString programText() const;

protected:
    void chromeChanged() override;

private:
    Content content_;
    StatusDot* dot_ = nullptr;
    MiddleElidedLabel* title_ = nullptr;
    QLabel* program_ = nullptr;
};

} // namespace ravlen
