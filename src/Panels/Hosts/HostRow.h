#pragma once
// One host of the hosts panel: its session dot, label and detail line, its known-hosts mark and three
// buttons (favourite, split, new tab), with a context menu of the connections and, for a saved host,
// editing and deleting. The row only reports what was asked; the panel carries it out.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "SSHKit/KnownHostsInspector.h"
#include "SSHKit/SSHHostProfile.h"
#include "Views/Kit/WindowColours.h"

#include <optional>

class QMenu;

namespace ravlen {

class ElidedLabel;
class IconButton;
class SymbolView;

class HostRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int dotSize = 7;

    explicit HostRow(QWidget* parent = nullptr);

    void setHost(const SSHHostProfile& host, int openSessions, std::optional<KnownHostStatus> known,
                 const WindowColours& palette);
    const SSHHostProfile& host() const { return host_; }

    // A new menu of the row's actions, owned by the caller.
    QMenu* makeContextMenu(QWidget* parent) const;

    QWidget* sessionDot() const;
    ElidedLabel* labelLabel() const { return label_; }
    ElidedLabel* detailLabel() const { return detail_; }
    // Hidden when the host's key status is unknown to the panel or undecided.
    SymbolView* knownMark() const { return mark_; }
    IconButton* favoriteButton() const { return favoriteButton_; }
    IconButton* splitButton() const { return splitButton_; }
    IconButton* connectButton() const { return connectButton_; }

signals:
    void favoriteToggled();
    void splitRequested();
    void connectRequested();
    void sftpRequested();
    void editRequested();
    void deleteRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Dot;

    SSHHostProfile host_;
    Dot* dot_;
    ElidedLabel* label_;
    ElidedLabel* detail_;
    SymbolView* mark_;
    IconButton* favoriteButton_;
    IconButton* splitButton_;
    IconButton* connectButton_;
};

} // namespace ravlen
