#pragma once
// The hosts panel: every host of ~/.ssh/config and every saved host, filtered and grouped, each with its
// open sessions and whether its key is known. The list is merged, filtered and grouped again when the
// configuration, the saved hosts or the filter change (off the GUI thread once it is long), from the
// aliases alone; a configuration host's alias is resolved only when its row comes into view, on another
// thread: the row shows the alias until its settings arrive. Other
// changes (sessions, marks, colours) show the rows in view again. Updates happen in place, so the filter's
// caret and the scroll stay where they are.
//
// Known-hosts passes: the panel's first show starts one and so does every refresh, which stops the one
// still running (with its ssh-keygen). A pass checks the
// first 60 merged hosts one after the other, one background call per host; its first call reads
// ~/.ssh/config and resolves those hosts, once for all of them. Each answer is shown as it arrives, then
// the next host's call starts. Ending the panel stops every pass it started, the running ssh-keygen with
// it.

#include "AppCore/BackgroundCalls.h"
#include "Panels/Hosts/HostList.h"
#include "Panels/Hosts/HostListView.h"
#include "Panels/Hosts/KnownHostCheck.h"
#include "Panels/Kit/PanelColours.h"
#include "SSHKit/KnownHostsInspector.h"
#include "SSHKit/SSHConfigFileSystem.h"
#include "SSHKit/SSHConfigIndex.h"
#include "Views/Kit/CoalescedCall.h"

#include <QWidget>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ravlen {

class AppModel;
class HostRow;
class PanelHeader;
class WindowState;
class WindowedList;

class HostsPanelView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t knownHostsLimit = 60;
    // Up to this many hosts the list is made on the GUI thread at once; a longer one on another thread,
    // the list shown until then staying.
    static constexpr std::size_t listedAtOnce = 2000;
    // Nor when their names pass this many bytes together.
    static constexpr std::size_t listedAtOnceBytes = 256 * 1024;

    // `runner` runs every ssh-keygen of the known-hosts passes and `configFiles` is what they read
    // ~/.ssh/config through; tests hand in their own.
    HostsPanelView(WindowState& state, AppModel& model,
                   std::shared_ptr<const SSHProcessRunning> runner = std::make_shared<SystemProcessRunner>(),
                   SSHConfigFileSystem configFiles = SSHConfigFileSystem::live(), QWidget* parent = nullptr);

    // Redraws now instead of on the next turn of the event loop; sync() drops the call still waiting. A
    // long list still comes from another thread.
    void syncNow() { sync(); }
    // True while a list is being made on another thread.
    bool isListing() const;
    // Re-reads ~/.ssh/config and starts a known-hosts pass.
    void refresh();
    // True while a pass this panel started still has hosts to check.
    bool isCheckingKnownHosts() const { return !passes_.empty(); }
    const std::map<Uuid, KnownHostStatus>& known() const { return known_; }
    // How many superseded long lists were freed, each on the thread it was handed to.
    std::uint64_t listsFreedElsewhere() const { return *freedElsewhere_; }

    PanelHeader* header() const { return header_; }
    QLineEdit* filterField() const { return filter_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* fleetButton() const { return fleetButton_; }
    WindowedList* listView() const;
    // "No hosts.", or that the configuration is being read; empty until the first list is made.
    QLabel* noHostsLabel() const { return noHosts_; }
    // What the last read of the configuration left out; hidden when nothing was.
    QLabel* configNotesLabel() const { return configNotes_; }
    // The headings and rows in view, in order.
    std::vector<QLabel*> headings() const { return list_->headings(); }
    std::vector<HostRow*> rows() const { return list_->rows(); }
    // Scrolls the row of the listed host of that id into view and gives it; none for a host not listed.
    HostRow* revealHost(const Uuid& id) { return list_->reveal(id); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Listing = HostListView::Groups;
    struct LaidListing {
        Listing listing; // none for a list superseded while it was made
        WindowedList::Laid items;
    };
    static constexpr const char* listingCall = "listing";
    static constexpr const char* resolvingCall = "resolving";

    void sync();
    void watchSessions();
    // Makes the list again from the configuration's aliases, the saved hosts and the filter.
    void relist();
    void showListing(Listing listing);
    void showListing(Listing listing, WindowedList::Laid items);
    void showPlaceholder();
    HostRow* makeRow();
    void showHost(HostRow& row, const SSHHostProfile& host);
    // The host as its row shows it: a configuration host with its alias resolved, or as it is until its
    // settings arrive (asked for then).
    SSHHostProfile resolved(const SSHHostProfile& host);
    // Resolves, on another thread, the aliases of the rows in view that have no settings yet.
    void resolveInView();
    // A pass starts with each read of the configuration, and stops the passes before it.
    void startKnownPass();
    void stopKnownPasses();
    // The hosts of a pass before they are merged.
    struct Unmerged {
        std::vector<std::string> aliases;
        std::vector<SSHHostProfile> saved;
    };
    using Targets = std::shared_ptr<const std::vector<KnownHostCheck::Target>>; // none until the first check
    using Lookups = std::shared_ptr<const std::vector<KnownHostCheck::Lookup>>; // likewise
    // The first check of a pass takes `unmerged`, the others the targets it made.
    void checkNext(const std::string& pass, std::shared_ptr<const Unmerged> unmerged, Targets targets,
                   std::size_t index, Lookups lookups);

    void toggleFavorite(const SSHHostProfile& host);
    void connectInNewTab(const SSHHostProfile& host);
    void openInSplit(const SSHHostProfile& host);
    void openSftp(const SSHHostProfile& host);
    void edit(const SSHHostProfile& host);
    void remove(const SSHHostProfile& host);

    WindowState& state_;
    AppModel& model_;
    std::shared_ptr<const SSHProcessRunning> runner_;
    SSHConfigFileSystem configFiles_;
    PanelColours colours_;
    bool shownOnce_ = false;
    std::map<Uuid, KnownHostStatus> known_;
    std::vector<std::string> passes_; // the keys of the passes still running
    std::uint64_t passCount_ = 0;
    std::uint64_t freeCount_ = 0;
    std::shared_ptr<std::atomic<std::uint64_t>> freedElsewhere_ =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::vector<QMetaObject::Connection> sessionWatches_;
    bool listingStale_ = true; // the aliases, the saved hosts or the filter changed since the list was made
    Listing listing_;          // none until the first list is shown
    // Resolved configuration hosts by alias, for the rows in view, from the configuration they were
    // resolved in; a few thousand at most.
    std::unordered_map<std::string, SSHConfigHost> resolved_;
    std::shared_ptr<const SSHConfigIndex> resolvedFrom_;

    PanelHeader* header_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* fleetButton_ = nullptr;
    QLabel* noHosts_ = nullptr;
    QLabel* configNotes_ = nullptr;
    std::unique_ptr<HostListView> list_;

    CoalescedCall syncCall_{*this, [this] { sync(); }};
    CoalescedCall resolveCall_{*this, [this] { resolveInView(); }};
    BackgroundCalls calls_{this}; // declared last: stopped first
};

} // namespace ravlen
