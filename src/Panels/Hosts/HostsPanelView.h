#pragma once
// The hosts panel: every host of ~/.ssh/config and every saved host, filtered and grouped, each with its
// open sessions and whether its key is known. The list is merged again from the model on every change
// and updated in place, so the filter's caret and the scroll stay where they are.
//
// Known-hosts passes: the panel's first show starts one and so does every refresh. A pass checks the first
// 60 merged hosts one after the other, one background call per host; each answer is shown as it arrives,
// then the next host's call starts. Ending the panel stops every pass it started, the running ssh-keygen
// with it.

#include "AppCore/BackgroundCalls.h"
#include "Panels/Hosts/HostList.h"
#include "Panels/Kit/PanelColours.h"
#include "SSHKit/KnownHostsInspector.h"
#include "Views/Kit/CoalescedCall.h"

#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ravlen {

class AppModel;
class HostRow;
class PanelHeader;
class WindowState;

class HostsPanelView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t knownHostsLimit = 60;

    // `runner` runs every ssh-keygen of the known-hosts passes; tests hand in their own.
    HostsPanelView(WindowState& state, AppModel& model,
                   std::shared_ptr<const SSHProcessRunning> runner = std::make_shared<SystemProcessRunner>(),
                   QWidget* parent = nullptr);

    // Redraws now instead of on the next turn of the event loop; sync() drops the call still waiting.
    void syncNow() { sync(); }
    // Re-reads ~/.ssh/config and starts a known-hosts pass.
    void refresh();
    // True while a pass this panel started still has hosts to check.
    bool isCheckingKnownHosts() const { return !passes_.empty(); }
    const std::map<Uuid, KnownHostStatus>& known() const { return known_; }

    PanelHeader* header() const { return header_; }
    QLineEdit* filterField() const { return filter_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* fleetButton() const { return fleetButton_; }
    QScrollArea* listView() const { return list_; }
    // "No hosts.", or that the configuration is being read.
    QLabel* noHostsLabel() const { return noHosts_; }
    // What the last read of the configuration left out; hidden when nothing was.
    QLabel* configNotesLabel() const { return configNotes_; }
    // The shown headings and rows, in order.
    std::vector<QLabel*> headings() const;
    std::vector<HostRow*> rows() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Section {
        QWidget* box = nullptr;
        QLabel* heading = nullptr;
        std::vector<HostRow*> rows;
    };

    void sync();
    void watchSessions();
    void showGroups(const std::vector<HostList::Group>& groups);
    Section makeSection();
    HostRow* makeRow();
    void startKnownPass();
    void checkNext(const std::string& pass, std::shared_ptr<const std::vector<SSHHostProfile>> hosts,
                   std::size_t index);

    void toggleFavorite(const SSHHostProfile& host);
    void connectInNewTab(const SSHHostProfile& host);
    void openInSplit(const SSHHostProfile& host);
    void openSftp(const SSHHostProfile& host);
    void edit(const SSHHostProfile& host);
    void remove(const SSHHostProfile& host);

    WindowState& state_;
    AppModel& model_;
    std::shared_ptr<const SSHProcessRunning> runner_;
    PanelColours colours_;
    bool shownOnce_ = false;
    std::map<Uuid, KnownHostStatus> known_;
    std::vector<std::string> passes_; // the keys of the passes still running
    std::uint64_t passCount_ = 0;
    std::vector<QMetaObject::Connection> sessionWatches_;

    PanelHeader* header_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* fleetButton_ = nullptr;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QLabel* noHosts_ = nullptr;
    QLabel* configNotes_ = nullptr;
    std::vector<Section> sections_;

    CoalescedCall syncCall_{*this, [this] { sync(); }};
    BackgroundCalls calls_{this}; // declared last: stopped first
};

} // namespace ravlen
