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

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

HostsPanelView::HostsPanelView(WindowState& state, AppModel& model,
                               std::shared_ptr<const SSHProcessRunning> runner, QWidget* parent)
    : QWidget(parent), state_(state), model_(model), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("HostsPanel"));
    setAutoFillBackground(true);
    header_ = new PanelHeader(QString::fromUtf8(HostsPanelTexts::title),
                              QString::fromUtf8(HostsPanelTexts::subtitle), [this] { refresh(); });

    filter_ = panelFilterField(HostsPanelTexts::filterPlaceholder);
    filter_->setClearButtonEnabled(false);
    addButton_ = smallButton(HostsPanelTexts::add);
    fleetButton_ = smallButton(HostsPanelTexts::fleet);
    fleetButton_->setToolTip(QString::fromUtf8(HostsPanelTexts::fleetHelp));

    auto* content = new QWidget;
    listLayout_ = new QVBoxLayout(content);
    listLayout_->setContentsMargins(10, 0, 10, 10);
    listLayout_->setSpacing(12);
    noHosts_ = new QLabel(QString::fromUtf8(HostsPanelTexts::noHosts));
    noHosts_->setTextFormat(Qt::PlainText);
    noHosts_->setFont(Fonts::system(12));
    listLayout_->addWidget(noHosts_);
    configNotes_ = new QLabel;
    configNotes_->setTextFormat(Qt::PlainText);
    configNotes_->setFont(Fonts::system(11));
    configNotes_->setWordWrap(true);
    configNotes_->setContentsMargins(10, 0, 10, 6);
    listLayout_->addStretch(1);
    list_ = panelScrollArea(QStringLiteral("HostList"), content);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    content->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addLayout(filterRow(filter_, {addButton_, fleetButton_}));
    layout->addWidget(configNotes_);
    layout->addWidget(list_, 1);

    connect(filter_, &QLineEdit::textChanged, this, [this] { syncCall_.schedule(); });
    connect(addButton_, &QPushButton::clicked, this,
            [this] { model_.requestHostEditor(std::nullopt, state_); });
    connect(fleetButton_, &QPushButton::clicked, this, [this] { model_.requestFleetPicker(state_); });

    const auto schedule = [this] { syncCall_.schedule(); };
    for (auto signal :
         {&AppState::configHostsChanged, &AppState::manualHostsChanged, &AppState::settingsChanged,
          &AppState::systemIsDarkChanged, &AppState::increaseContrastChanged})
        connect(&model_.state(), signal, this, schedule);
    connect(&model_.state(), &AppState::sshConfigRead, this, [this] {
        syncCall_.schedule();
        if (shownOnce_)
            startKnownPass();
    });
    connect(&model_.windows(), &AppWindows::windowsChanged, this, [this] {
        watchSessions();
        syncCall_.schedule();
    });
    watchSessions();
    sync();
}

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

void HostsPanelView::sync() {
    syncCall_.cancel();
    if (colours_.apply(*this, *header_, model_.state())) {
        setTextColour(*noHosts_, colours_.palette().secondaryText());
        setTextColour(*configNotes_, colours_.palette().secondaryText());
        for (const Section& section : sections_)
            setTextColour(*section.heading, colours_.palette().secondaryText());
    }
    const auto merged = SSHHostProfile::merge(model_.state().configHosts(), model_.state().manualHosts());
    const std::string filter = filter_->text().toStdString();
    const auto groups = HostList::groups(merged, filter);
    const char* empty =
        model_.state().isReadingSSHConfig() ? HostsPanelTexts::readingConfig : HostsPanelTexts::noHosts;
    noHosts_->setText(QString::fromUtf8(empty));
    noHosts_->setVisible(groups.empty());
    std::string notes;
    for (const std::string& note : model_.state().sshConfigNotes())
        notes += (notes.empty() ? "" : "\n") + note;
    configNotes_->setText(QString::fromStdString(notes));
    configNotes_->setVisible(!notes.empty());
    showGroups(groups);
}

void HostsPanelView::showGroups(const std::vector<HostList::Group>& groups) {
    while (sections_.size() > groups.size()) {
        delete sections_.back().box;
        sections_.pop_back();
    }
    while (sections_.size() < groups.size()) {
        sections_.push_back(makeSection());
        // After "No hosts." and the earlier sections, before the closing stretch.
        listLayout_->insertWidget(static_cast<int>(sections_.size()), sections_.back().box);
    }
    for (std::size_t index = 0; index < groups.size(); ++index) {
        Section& section = sections_[index];
        const HostList::Group& group = groups[index];
        const QString heading = QString::fromStdString(HostList::heading(group.key));
        if (section.heading->text() != heading)
            section.heading->setText(heading);
        auto* rowsLayout = static_cast<QVBoxLayout*>(section.box->layout());
        while (section.rows.size() > group.hosts.size()) {
            delete section.rows.back();
            section.rows.pop_back();
        }
        while (section.rows.size() < group.hosts.size()) {
            section.rows.push_back(makeRow());
            rowsLayout->addWidget(section.rows.back());
        }
        for (std::size_t row = 0; row < group.hosts.size(); ++row) {
            const SSHHostProfile& host = group.hosts[row];
            const auto known = known_.find(host.id);
            section.rows[row]->setHost(
                host, HostSessions::openCount(model_.windows(), model_.panes(), host.host),
                known == known_.end() ? std::nullopt : std::optional(known->second), colours_.palette());
        }
    }
}

HostsPanelView::Section HostsPanelView::makeSection() {
    Section section;
    section.box = new QWidget;
    auto* layout = new QVBoxLayout(section.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    section.heading = new QLabel;
    section.heading->setTextFormat(Qt::PlainText);
    section.heading->setFont(Fonts::system(10, QFont::Bold));
    setTextColour(*section.heading, colours_.palette().secondaryText());
    layout->addWidget(section.heading);
    return section;
}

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

std::vector<QLabel*> HostsPanelView::headings() const {
    std::vector<QLabel*> shown;
    for (const Section& section : sections_)
        shown.push_back(section.heading);
    return shown;
}

std::vector<HostRow*> HostsPanelView::rows() const {
    std::vector<HostRow*> shown;
    for (const Section& section : sections_)
        shown.insert(shown.end(), section.rows.begin(), section.rows.end());
    return shown;
}

void HostsPanelView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    startKnownPass();
}

void HostsPanelView::refresh() {
    // The known-hosts pass follows once the configuration has been read again.
    model_.state().readSSHConfig();
    syncCall_.schedule();
}

void HostsPanelView::startKnownPass() {
    auto hosts = SSHHostProfile::merge(model_.state().configHosts(), model_.state().manualHosts());
    if (hosts.size() > knownHostsLimit)
        hosts.resize(knownHostsLimit);
    const std::string pass = "known-hosts-" + std::to_string(++passCount_);
    passes_.push_back(pass);
    checkNext(pass, std::make_shared<const std::vector<SSHHostProfile>>(std::move(hosts)), 0);
}

void HostsPanelView::checkNext(const std::string& pass,
                               std::shared_ptr<const std::vector<SSHHostProfile>> hosts, std::size_t index) {
    if (index >= hosts->size()) {
        std::erase(passes_, pass);
        return;
    }
    const SSHHostProfile& host = (*hosts)[index];
    calls_.run(
        pass,
        [target = KnownHostCheck::Target{host.id, host.host, host.port},
         home = model_.environment().homeFolder, runner = runner_](std::stop_token stop) {
            return KnownHostCheck::status(target, home, runner, std::move(stop));
        },
        [this, pass, hosts, index](KnownHostStatus status) {
            known_[(*hosts)[index].id] = status;
            syncCall_.schedule();
            checkNext(pass, hosts, index + 1);
        });
}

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

void HostsPanelView::openSftp(const SSHHostProfile& host) {
    const auto command = SSHCommandBuilder::sftpCommand(host);
    if (!command)
        return;
    model_.newTab(state_, SessionKind::command(command->displayString()));
}

void HostsPanelView::edit(const SSHHostProfile& host) {
    model_.requestHostEditor(host, state_);
}

void HostsPanelView::remove(const SSHHostProfile& host) {
    model_.state().setManualHosts(HostList::without(model_.state().manualHosts(), host.id));
    model_.state().saveHosts();
}

} // namespace ravlen
