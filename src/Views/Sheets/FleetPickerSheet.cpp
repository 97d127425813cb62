#include "Views/Sheets/FleetPickerSheet.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/WindowedList.h"
#include "Views/Sheets/SheetTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace ravlen {

namespace {

// One host's check box: its label, then two spaces and its group in the secondary tone. The group is a
// child label inside the box, so a click anywhere on the row ticks it. The list hands a box from host to
// host as it scrolls.
class HostToggle final : public QCheckBox {
public:
    explicit HostToggle(FleetPickerSheet& sheet) : sheet_(sheet) {}

    void setHost(const SSHHostProfile& host) {
        label_ = QString::fromStdString(host.label);
        setText(PlainText::controlText(host.label));
        setAccessibleName(QString::fromStdString(host.group ? host.label + "  " + *host.group : host.label));
        setProperty("hostID", QString::fromStdString(host.id.text()));
        // A host without a group has no group label, whatever host the box showed before.
        if (!host.group) {
            delete group_;
            group_ = nullptr;
        } else if (!group_) {
            group_ = new QLabel(this);
            group_->setTextFormat(Qt::PlainText);
            sheet_.setTone(*group_, SheetView::Tone::secondary);
            group_->show();
        }
        if (group_) {
            group_->setText(QString::fromStdString(*host.group));
            placeGroup();
        }
        updateGeometry();
    }

    QSize sizeHint() const override {
        QSize size = QCheckBox::sizeHint();
        if (group_)
            size.rwidth() +=
                fontMetrics().horizontalAdvance(QStringLiteral("  ")) + group_->sizeHint().width();
        return size;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

    void resizeEvent(QResizeEvent* event) override {
        QCheckBox::resizeEvent(event);
        placeGroup();
    }

private:
    void placeGroup() {
        if (!group_)
            return;
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        const int left = contents.left() + groupOffset();
        group_->setGeometry(left, 0, std::max(0, width() - left), height());
    }
    // Where the group starts after the label's own text: the label's width and two spaces.
    int groupOffset() const { return fontMetrics().horizontalAdvance(label_ + QStringLiteral("  ")); }

    FleetPickerSheet& sheet_;
    QString label_;
    QLabel* group_ = nullptr;
};

// Frees a host list on another thread: a long one takes a while to free.
void freeElsewhere(BackgroundCalls& calls, std::shared_ptr<const std::vector<SSHHostProfile>> hosts) {
    if (!hosts || hosts->size() <= FleetPickerSheet::listedAtOnce || hosts.use_count() > 1)
        return;
    calls.run(
        "free",
        [hosts = std::move(hosts)](std::stop_token) mutable {
            hosts.reset();
            return true;
        },
        [](bool) {});
}

} // namespace

struct FleetPickerSheet::Listing {
    Hosts hosts;
    std::vector<WindowedList::Item> items;
};

FleetPickerSheet::FleetPickerSheet(WindowState& state, AppModel& model, QWidget* parent)
    : SheetView(parent), model_(model) {
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(headline("SSH Fleet"));
    column->addWidget(
        label("Opens one pane per selected host. Each pane only starts ssh; no command is sent to the "
              "hosts.",
              12, Tone::secondary));
    empty_ = label("No hosts yet. Add one in the SSH Hosts panel or in ~/.ssh/config.", 13, Tone::secondary);
    empty_->setContentsMargins(0, 12, 0, 12);
    column->addWidget(empty_);

    // Boxes only for the hosts in view: a configuration can list a hundred thousand.
    list_ = new WindowedList(
        [this](int) -> QWidget* {
            auto* toggle = new HostToggle(*this);
            connect(toggle, &QCheckBox::toggled, this, [this, toggle](bool on) {
                const auto id = Uuid::parse(toggle->property("hostID").toString().toStdString());
                if (!id)
                    return;
                if (on)
                    selected_.insert(*id);
                else
                    selected_.erase(*id);
                updateOpenButton();
            });
            return toggle;
        },
        [this](QWidget& widget, std::size_t item) {
            auto& toggle = static_cast<HostToggle&>(widget);
            const QSignalBlocker quiet(toggle);
            toggle.setHost((*hosts_)[item]);
            toggle.setChecked(selected_.contains((*hosts_)[item].id));
        },
        this);
    list_->setMaximumHeight(260);
    list_->setHeightFollowsItems(true);
    list_->viewport()->setAutoFillBackground(false);
    list_->setKeyboardNavigation(true);
    connect(list_, &WindowedList::activated, this, [this](std::size_t item) {
        if (item >= hosts_->size())
            return;
        const Uuid& id = (*hosts_)[item].id;
        if (!selected_.erase(id))
            selected_.insert(id);
        list_->refill();
        updateOpenButton();
    });
    column->addWidget(list_);

    selectAll_ = button("Select All");
    QPushButton* cancel = button("Cancel");
    open_ = button(SheetTexts::fleetOpenButton(0));
    QHBoxLayout* row = buttonRow(cancel, {open_}, open_);
    row->insertWidget(0, selectAll_);
    column->addLayout(row);

    QPointer<WindowState> window(&state);
    AppModel* app = &model;
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        for (const SSHHostProfile& host : *hosts_)
            selected_.insert(host.id);
        list_->refill();
        updateOpenButton();
    });
    connect(cancel, &QPushButton::clicked, this, [window, app] {
        if (window)
            app->dismissSheet(*window);
    });
    connect(open_, &QPushButton::clicked, this, [this, window, app] {
        if (!window)
            return;
        // The chosen hosts of the list shown, in its order; ticked hosts that left it are left out.
        std::vector<SessionKind::Ssh> chosen;
        for (const SSHHostProfile& host : *hosts_) {
            if (selected_.contains(host.id))
                chosen.push_back({host.host, host.id});
        }
        app->openFleet(std::move(chosen), *window);
    });
    connect(&model.state(), &AppState::manualHostsChanged, this, &FleetPickerSheet::refresh);
    connect(&model.state(), &AppState::configHostsChanged, this, &FleetPickerSheet::refresh);
    refresh();
}

void FleetPickerSheet::refresh() {
    // The aliases are held through the configuration they belong to, which any thread may read.
    std::shared_ptr<const SSHConfigIndex> config = model_.state().sshConfig();
    std::vector<SSHHostProfile> saved = model_.state().manualHosts();
    const int height = HostToggle(*this).sizeHint().height();
    const auto list = [height](const SSHConfigIndex& config, const std::vector<SSHHostProfile>& saved) {
        Listing listing;
        listing.hosts = std::make_shared<const std::vector<SSHHostProfile>>(
            SSHHostProfile::mergeAliases(config.aliases(), saved));
        listing.items.reserve(listing.hosts->size());
        for (const SSHHostProfile& host : *listing.hosts)
            listing.items.push_back({0, height, 2, std::hash<Uuid>{}(host.id)});
        return listing;
    };
    if (config->aliases().size() + saved.size() <= listedAtOnce) {
        calls_.stop(listingCall);
        showListing(list(*config, saved));
        return;
    }
    // The list shown stays until the new one comes; the empty note waits for it too.
    empty_->setVisible(false);
    updateOpenButton();
    calls_.run(
        listingCall,
        [config = std::move(config), saved = std::move(saved), list](std::stop_token) {
            return list(*config, saved);
        },
        [this](Listing listing) { showListing(std::move(listing)); });
}

void FleetPickerSheet::showListing(Listing listing) {
    Hosts previous = std::exchange(hosts_, std::move(listing.hosts));
    // A box keeps its host across the update (a focused one its focus); one whose host went leaves the
    // focus in the list.
    list_->setItems(std::move(listing.items));
    empty_->setVisible(hosts_->empty());
    updateOpenButton();
    freeElsewhere(calls_, std::move(previous));
}

void FleetPickerSheet::updateOpenButton() {
    open_->setText(PlainText::controlText(SheetTexts::fleetOpenButton(selected_.size())));
    open_->setEnabled(!selected_.empty());
}

std::vector<QCheckBox*> FleetPickerSheet::toggles() const {
    std::vector<QCheckBox*> found;
    for (const auto& [item, widget] : list_->shown())
        found.push_back(static_cast<QCheckBox*>(widget));
    return found;
}

} // namespace ravlen
