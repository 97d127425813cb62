/*
 * Gathers changes to hosts, filter, sessions and settings into one pending syncCall_; sync() then
 * makes the list again when listingStale_ is set, or else refills the rows in view. Rows are
 * filled by showHost(), which asks resolved() for a configuration host's settings; a miss
 * schedules resolveInView(), whose answer refills the rows. The known-hosts pass runs beside this
 * as a chain of checkNext() calls that write to known_. Background work goes through calls_ under
 * a key, takes copies or shared constant data, and leaves the panel's members to the answer
 * function.
 */
#include "Panels/Hosts/HostsPanelView.h"

#include "AppCore/AppModel.h"
#include "AppCore/WindowState.h"
#include "Panels/Hosts/HostRow.h"
#include "Panels/Hosts/HostSessions.h"
#include "Panels/Hosts/HostsPanelTexts.h"
#include "Panels/Hosts/KnownHostCheck.h"
#include "Panels/Kit/PanelHeader.h"
#include "Panels/Kit/PanelPalette.h"
#include "Panels/Kit/PanelWidgets.h"
#include "SSHKit/SSHCommandBuilder.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/WindowedList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ravlen {

HostsPanelView::HostsPanelView(WindowState& state, AppModel& model,
                               std::shared_ptr<const SSHProcessRunning> runner,
                               SSHConfigFileSystem configFiles, QWidget* parent)
    : QWidget(parent), state_(state), model_(model), runner_(std::move(runner)),
      configFiles_(std::move(configFiles)) {
    setObjectName(QStringLiteral("HostsPanel"));
    setAutoFillBackground(true);
    header_ = new PanelHeader(QString::fromUtf8(HostsPanelTexts::title),
                              QString::fromUtf8(HostsPanelTexts::subtitle), [this] { refresh(); });

    filter_ = panelFilterField(HostsPanelTexts::filterPlaceholder);
    filter_->setClearButtonEnabled(false);
    addButton_ = smallButton(HostsPanelTexts::add);
    fleetButton_ = smallButton(HostsPanelTexts::fleet);
    fleetButton_->setToolTip(QString::fromUtf8(HostsPanelTexts::fleetHelp));

    noHosts_ = new QLabel;
    noHosts_->setTextFormat(Qt::PlainText);
    noHosts_->setFont(Fonts::system(12));
    configNotes_ = new QLabel;
    // Plain text, so that a note containing something like markup is shown as written instead of
    // being taken for rich text.
    configNotes_->setTextFormat(Qt::PlainText);
    configNotes_->setFont(Fonts::system(11));
    configNotes_->setWordWrap(true);
    configNotes_->setContentsMargins(10, 0, 10, 6);
    // The list is handed noHosts_, so the label must exist before this line. The two callbacks run
    // later, whenever the list needs a row or fills one.
    list_ = std::make_unique<HostListView>(
        [this] { return makeRow(); },
        [this](HostRow& row, const SSHHostProfile& host) { showHost(row, host); }, noHosts_, this);
    WindowedList* list = list_->widget();
    list->setObjectName(QStringLiteral("HostList"));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->viewport()->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addLayout(filterRow(filter_, {addButton_, fleetButton_}));
    layout->addWidget(configNotes_);
    layout->addWidget(list, 1);

    // For changes to what is listed. The flag is set at once but the work waits for syncCall_, so
    // several changes before it runs cost one relist.
    const auto relisting = [this] {
        listingStale_ = true;
        syncCall_.schedule();
    };
    connect(filter_, &QLineEdit::textChanged, this, relisting);
    connect(addButton_, &QPushButton::clicked, this,
            [this] { model_.requestHostEditor(std::nullopt, state_); });
    connect(fleetButton_, &QPushButton::clicked, this, [this] { model_.requestFleetPicker(state_); });

    for (auto signal : {&AppState::configHostsChanged, &AppState::manualHostsChanged})
        connect(&model_.state(), signal, this, relisting);
    // These signals change how rows look, not which hosts there are, so listingStale_ is left
    // alone and sync() only refills.
    const auto schedule = [this] { syncCall_.schedule(); };
    for (auto signal :
         {&AppState::settingsChanged, &AppState::systemIsDarkChanged, &AppState::increaseContrastChanged})
        connect(&model_.state(), signal, this, schedule);
    // A finished read can change the notes and the placeholder even when the hosts stay the same,
    // hence a sync of its own. No pass starts before the first show; showEvent() starts that one.
    connect(&model_.state(), &AppState::sshConfigRead, this, [this] {
        syncCall_.schedule();
        if (shownOnce_)
            startKnownPass();
    });
    connect(&model_.windows(), &AppWindows::windowsChanged, this, [this] {
        watchSessions();
        syncCall_.schedule();
    });
    // The first sync is called directly instead of scheduled. listingStale_ starts out true, so it
    // makes the first list, or starts making it on another thread.
    watchSessions();
    sync();
}

// Rebuilds all the watches from nothing. The tabsChanged handler calls this method again, so
// without disconnecting the old set first each change of tabs would add a second watch to every
// window and session, and the number would keep growing.
void HostsPanelView::watchSessions() {
    // Sessions come and go with the panes of every window, so the watches follow the windows' tabs.
    for (const QMetaObject::Connection& watch : sessionWatches_)
        disconnect(watch);
    sessionWatches_.clear();
    const auto changed = [this] {
        watchSessions();
        syncCall_.schedule();
    };
    for (WindowState* window : model_.windows().list())
        sessionWatches_.push_back(connect(window, &WindowState::tabsChanged, this, changed));
    for (const auto& [pane, session] : model_.panes().sessions())
        sessionWatches_.push_back(
            connect(session, &TerminalSession::statusChanged, this, [this] { syncCall_.schedule(); }));
}

// Brings the whole panel up to date. The pending call is dropped first because this run does its
// work; a change arriving later schedules a new one.
void HostsPanelView::sync() {
    syncCall_.cancel();
    if (colours_.apply(*this, *header_, model_.state())) {
        setTextColour(*noHosts_, colours_.palette().secondaryText());
        setTextColour(*configNotes_, colours_.palette().secondaryText());
        list_->setHeadingColour(colours_.palette().secondaryText());
    }
    std::string notes;
    // One note to a line: "a" and "b" become "a\nb", with no newline before the first.
    for (const std::string& note : model_.state().sshConfigNotes())
        notes += (notes.empty() ? "" : "\n") + note;
    configNotes_->setText(QString::fromStdString(notes));
    // A hidden widget takes no room in the layout, so the label's bottom margin disappears along
    // with its text.
    configNotes_->setVisible(!notes.empty());
    // relist() may only start the work and leave the old rows standing; the answer then shows the
    // new list and renews the placeholder itself.
    if (listingStale_)
        relist();
    else
        list_->refill();
    showPlaceholder();
}

// Chooses the text from listing_ and the reading state, so it has to be called again after either
// changes: by sync(), and by the answer of a list made on another thread.
void HostsPanelView::showPlaceholder() {
    // Until the first list is shown, nothing: "No hosts." would be a guess.
    const char* empty = !listing_                             ? ""
                        : model_.state().isReadingSSHConfig() ? HostsPanelTexts::readingConfig
                                                              : HostsPanelTexts::noHosts;
    noHosts_->setText(QString::fromUtf8(empty));
}

bool HostsPanelView::isListing() const {
    return calls_.isRunning(listingCall);
}

// Makes a short list here and now, and hands a long one to calls_. The flag is cleared before the
// inputs are read, so a later change marks the list stale again.
void HostsPanelView::relist() {
    listingStale_ = false;
    // The aliases are held through the configuration they belong to, which any thread may read.
    std::shared_ptr<const SSHConfigIndex> config = model_.state().sshConfig();
    std::vector<SSHHostProfile> saved = model_.state().manualHosts();
    std::string filter = filter_->text().toStdString();
    // Captures nothing and works only on its arguments, which lets the same code run on either
    // thread.
    const auto list = [](const SSHConfigIndex& config, const std::vector<SSHHostProfile>& saved,
                         const std::string& filter) {
        return std::make_shared<const std::vector<HostList::Group>>(
            HostList::groups(SSHHostProfile::mergeAliases(config.aliases(), saved), filter));
    };
    // Long names cost as much to filter as many hosts do.
    std::size_t bytes = 0;
    for (const std::string& alias : config->aliases())
        bytes += alias.size();
    for (const SSHHostProfile& host : saved)
        bytes += host.label.size() + host.group.value_or("").size();
    // Both limits must hold. 1500 aliases and 500 saved hosts make exactly 2000 and are still
    // listed here, one more host is not; nor is a single host whose name alone is 300 KB.
    if (config->aliases().size() + saved.size() <= listedAtOnce && bytes <= listedAtOnceBytes) {
        // A longer list may still be in the making for an earlier filter; if it were not stopped,
        // its answer could arrive later and replace this newer one.
        calls_.stop(listingCall);
        showListing(list(*config, saved, filter));
        return;
    }
    // The shared key makes a newer run supersede this one. The filter, the saved hosts and the
    // list's sizes are taken here, since the work must not read widgets or the model from its own
    // thread.
    calls_.run(
        listingCall,
        [config = std::move(config), saved = std::move(saved), filter = std::move(filter), list,
         sizes = list_->sizes()](std::stop_token stop) -> LaidListing {
            Listing made = list(*config, saved, filter);
            // Superseded by a newer filter: freed here rather than where its answer is dropped.
            if (stop.stop_requested())
                return {};
            WindowedList::Laid laid = HostListView::lay(*made, sizes);
            return {std::move(made), std::move(laid)};
        },
        [this](LaidListing laid) {
            // An empty answer comes from a superseded run; the list now shown stays.
            if (!laid.listing)
                return;
            showListing(std::move(laid.listing), std::move(laid.items));
            // The sync() that started this work set the placeholder before the list was there,
            // perhaps while listing_ was still none.
            showPlaceholder();
        });
}

// Lays the items out on the calling thread, for lists short enough to be made at once; the other
// overload takes a layout already made.
void HostsPanelView::showListing(Listing listing) {
    const HostListView::Sizes sizes = list_->sizes();
    WindowedList::Laid laid = HostListView::lay(*listing, sizes);
    showListing(std::move(listing), std::move(laid));
}

void HostsPanelView::showListing(Listing listing, WindowedList::Laid laid) {
    // The old listing is held in `previous` until setGroups() has put the new one in its place, so
    // the last hold on it is not let go halfway through the change.
    Listing previous = std::exchange(listing_, std::move(listing));
    WindowedList::Laid previousItems = list_->setGroups(listing_, std::move(laid));
    // A list of millions of hosts takes seconds to free: the last hold on it goes on another thread, with
    // its items.
    if (previousItems.items.size() > listedAtOnce) {
        // Each freeing has a key of its own ("freeing-1", "freeing-2"), so that a later one does
        // not supersede one still waiting.
        calls_.run(
            "freeing-" + std::to_string(++freeCount_),
            [previous = std::move(previous), items = std::move(previousItems),
             freed = freedElsewhere_](std::stop_token) mutable {
                // Released explicitly in the body, so that the memory goes on this thread and not
                // wherever the function object is destroyed. The counter is shared rather than
                // reached through the panel.
                previous.reset();
                items = {};
                ++*freed;
                return true;
            },
            [](bool) {});
    }
}

// The handlers capture the row and ask for its host when the signal comes, because showHost() can
// give the same row another host later. A host captured here would go out of date.
HostRow* HostsPanelView::makeRow() {
    auto* row = new HostRow;
    connect(row, &HostRow::favoriteToggled, this, [this, row] { toggleFavorite(row->host()); });
    connect(row, &HostRow::connectRequested, this, [this, row] { connectInNewTab(row->host()); });
    connect(row, &HostRow::splitRequested, this, [this, row] { openInSplit(row->host()); });
    connect(row, &HostRow::sftpRequested, this, [this, row] { openSftp(row->host()); });
    connect(row, &HostRow::editRequested, this, [this, row] { edit(row->host()); });
    connect(row, &HostRow::deleteRequested, this, [this, row] { remove(row->host()); });
    return row;
}

// Sessions are counted for the host as listed, while the row is given the resolved copy. A host
// without an answer in known_ passes no status, which hides its mark.
void HostsPanelView::showHost(HostRow& row, const SSHHostProfile& host) {
    const auto known = known_.find(host.id);
    row.setHost(resolved(host), HostSessions::openCount(model_.windows(), model_.panes(), host),
                known == known_.end() ? std::nullopt : std::optional(known->second), colours_.palette());
}

// Looks up settings without ever resolving on the calling thread: a miss returns the host
// unchanged and schedules resolveInView(). Many rows missing at once still lead to one call, and
// the refill after its answer comes back through here and finds them.
SSHHostProfile HostsPanelView::resolved(const SSHHostProfile& host) {
    if (host.source != SSHHostProfile::Source::sshConfig)
        return host;
    // Forgotten with the configuration they were resolved in.
    if (resolvedFrom_ != model_.state().sshConfig()) {
        resolved_.clear();
        resolvedFrom_ = model_.state().sshConfig();
    }
    const auto found = resolved_.find(host.host);
    if (found == resolved_.end()) {
        // An alias no command hands to ssh has nothing to wait for.
        if (SSHHostResolver::isResolvable(host.host))
            resolveCall_.schedule();
        return host;
    }
    SSHHostProfile shown = host;
    shown.takeConfigSettings(found->second);
    return shown;
}

// Collects the aliases from the rows themselves, so rows that scrolled away before this call ran
// are not resolved. Settings kept from another configuration count as missing.
void HostsPanelView::resolveInView() {
    std::shared_ptr<const SSHConfigIndex> config = model_.state().sshConfig();
    std::vector<std::string> aliases;
    for (const HostRow* row : list_->rows()) {
        const SSHHostProfile& host = row->host();
        if (host.source == SSHHostProfile::Source::sshConfig && SSHHostResolver::isResolvable(host.host) &&
            (resolvedFrom_ != config || !resolved_.contains(host.host)))
            aliases.push_back(host.host);
    }
    if (aliases.empty())
        return;
    struct Resolved {
        std::shared_ptr<const SSHConfigIndex> config;
        std::vector<SSHConfigHost> hosts;
    };
    // A newer call, for the rows in view then, supersedes this one.
    calls_.run(
        resolvingCall,
        [config, aliases = std::move(aliases)](std::stop_token stop) {
            Resolved answer{config, {}};
            for (const std::string& alias : aliases) {
                // Stopping early leaves a shorter answer, and only superseded or ended work is
                // stopped.
                if (stop.stop_requested())
                    break;
                answer.hosts.push_back(config->resolve(alias));
            }
            return answer;
        },
        [this](Resolved answer) {
            if (answer.config != model_.state().sshConfig())
                return; // resolved in a configuration read since
            // Kept for the rows scrolled past; bounded however far the list is scrolled.
            constexpr std::size_t keptResolutions = 4096;
            // Everything is dropped at once rather than entry by entry: 4090 kept and 10 new would
            // make 4100, so only the 10 remain. Rows in view that lost their settings ask for them
            // again during the refill below.
            if (resolvedFrom_ != answer.config || resolved_.size() + answer.hosts.size() > keptResolutions) {
                resolved_.clear();
                resolvedFrom_ = answer.config;
            }
            for (SSHConfigHost& host : answer.hosts) {
                // The key is copied out first, because the host it belongs to is moved in the same
                // call.
                std::string alias = host.alias;
                resolved_.insert_or_assign(std::move(alias), std::move(host));
            }
            list_->refill();
        });
}

WindowedList* HostsPanelView::listView() const {
    return list_->widget();
}

// Only the first show starts a pass; hiding the panel and showing it again does not. Later passes
// follow sshConfigRead.
void HostsPanelView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    startKnownPass();
}

// Starts no pass itself: the sshConfigRead handler does, once the panel has been shown. The sync
// scheduled here lets the placeholder say that the configuration is being read.
void HostsPanelView::refresh() {
    // The known-hosts pass follows once the configuration has been read again; the passes of the read
    // before are of no use by then.
    stopKnownPasses();
    model_.state().readSSHConfig();
    syncCall_.schedule();
}

// Clearing passes_ also turns isCheckingKnownHosts() false at once, without waiting for the
// stopped work to end.
void HostsPanelView::stopKnownPasses() {
    for (const std::string& pass : passes_)
        calls_.stop(pass);
    passes_.clear();
}

void HostsPanelView::startKnownPass() {
    stopKnownPasses();
    // The first hosts of the merged list come from the first aliases: only those are merged, on the
    // pass's thread (a name can be long enough to take a while to merge).
    const std::vector<std::string>& aliases = model_.state().sshConfig()->aliases();
    // Copies at most 60 aliases, so a configuration with thousands costs no more here; the minimum
    // keeps the range inside a shorter list. The saved hosts are all copied, and the merged result
    // is cut to 60 later.
    auto first = std::make_shared<const Unmerged>(Unmerged{
        {aliases.begin(), aliases.begin() + std::ptrdiff_t(std::min(aliases.size(), knownHostsLimit))},
        model_.state().manualHosts()});
    const std::string pass = "known-hosts-" + std::to_string(++passCount_);
    passes_.push_back(pass);
    checkNext(pass, std::move(first), nullptr, 0, nullptr);
}

// Checks one host and calls itself from the answer with the next index, so a pass has one check
// running at a time. With three hosts the indexes 0, 1 and 2 are checked, and the call with 3
// finds the end and removes the pass. Targets and lookups are null in the first call only and are
// then handed along, both in the same order, so one index serves for both.
void HostsPanelView::checkNext(const std::string& pass, std::shared_ptr<const Unmerged> unmerged,
                               Targets targets, std::size_t index, Lookups lookups) {
    if (targets && index >= targets->size()) {
        std::erase(passes_, pass);
        return;
    }
    struct Checked {
        Targets targets;
        std::optional<KnownHostStatus> status; // none for a pass with no hosts
        Lookups lookups;
    };
    calls_.run(
        pass,
        [unmerged = std::move(unmerged), targets = std::move(targets), index, lookups = std::move(lookups),
         home = model_.environment().homeFolder, files = configFiles_,
         runner = runner_](std::stop_token stop) {
            // The pass's first check merges its hosts and reads the configuration, for all of them at once.
            Targets merged = targets;
            if (!merged) {
                auto hosts = SSHHostProfile::mergeAliases(unmerged->aliases, unmerged->saved);
                if (hosts.size() > knownHostsLimit)
                    hosts.resize(knownHostsLimit);
                std::vector<KnownHostCheck::Target> made;
                for (const SSHHostProfile& host : hosts)
                    made.push_back(KnownHostCheck::Target::of(host));
                merged = std::make_shared<const std::vector<KnownHostCheck::Target>>(std::move(made));
            }
            // No status tells the answer function that nothing was checked. It keeps index 0,
            // which is already past the end of the empty targets, so the next call ends the pass.
            if (merged->empty())
                return Checked{merged, std::nullopt, nullptr};
            const Lookups found = lookups ? lookups
                                          : std::make_shared<const std::vector<KnownHostCheck::Lookup>>(
                                                KnownHostCheck::lookups(*merged, home, files, stop));
            // Reading the configuration can take a while; a pass stopped meanwhile should not go
            // on to run ssh-keygen.
            if (stop.stop_requested())
                return Checked{merged, KnownHostStatus::indeterminate, found};
            return Checked{merged, KnownHostCheck::status((*found)[index], home, runner, std::move(stop)),
                           found};
        },
        [this, pass, index](Checked checked) {
            if (checked.status) {
                // Overwrites one entry and leaves the others, so during a new pass the rows keep
                // their earlier marks until their own answers come.
                known_[(*checked.targets)[index].id] = *checked.status;
                syncCall_.schedule();
            }
            checkNext(pass, nullptr, std::move(checked.targets), checked.status ? index + 1 : index,
                      std::move(checked.lookups));
        });
}

// Changes and saves the hosts but does not touch the list, which is made again on
// manualHostsChanged. The same holds for remove().
void HostsPanelView::toggleFavorite(const SSHHostProfile& host) {
    model_.state().setManualHosts(HostList::toggledFavorite(model_.state().manualHosts(), host));
    model_.state().saveHosts();
}

void HostsPanelView::connectInNewTab(const SSHHostProfile& host) {
    model_.openSSH(host, state_, false);
}

void HostsPanelView::openInSplit(const SSHHostProfile& host) {
    model_.openSSH(host, state_, true);
}

// Opens a tab running the sftp command line as an ordinary command, so it does not add to the
// host's open sessions. When the builder gives no command for the host, nothing opens.
void HostsPanelView::openSftp(const SSHHostProfile& host) {
    const auto command = SSHCommandBuilder::sftpCommand(host);
    if (!command)
        return;
    model_.newTab(state_, SessionKind::command(command->displayString()));
}

void HostsPanelView::edit(const SSHHostProfile& host) {
    model_.requestHostEditor(host, state_);
}

// Removes by id from the saved hosts only; ~/.ssh/config is not written.
void HostsPanelView::remove(const SSHHostProfile& host) {
    model_.state().setManualHosts(HostList::without(model_.state().manualHosts(), host.id));
    model_.state().saveHosts();
}

} // namespace ravlen
