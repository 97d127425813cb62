#include "Views/Sheets/FleetPickerSheet.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/PlainText.h"
#include "Views/Sheets/SheetTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

namespace {

// One host's check box: its label, then two spaces and its group in the secondary tone. The group is a
// child label inside the box, so a click anywhere on the row ticks it.
class HostToggle final : public QCheckBox {
public:
    HostToggle(const SSHHostProfile& host, FleetPickerSheet& sheet, QWidget* parent)
        : QCheckBox(PlainText::controlText(host.label), parent), label_(QString::fromStdString(host.label)) {
        setAccessibleName(QString::fromStdString(host.group ? host.label + "  " + *host.group : host.label));
        if (!host.group)
            return;
        group_ = new QLabel(this);
        group_->setTextFormat(Qt::PlainText);
        group_->setText(QString::fromStdString(*host.group));
        sheet.setTone(*group_, SheetView::Tone::secondary);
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
        if (!group_)
            return;
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        const int left = contents.left() + groupOffset();
        group_->setGeometry(left, 0, std::max(0, width() - left), height());
    }

private:
    // Where the group starts after the label's own text: the label's width and two spaces.
    int groupOffset() const { return fontMetrics().horizontalAdvance(label_ + QStringLiteral("  ")); }

    QString label_;
    QLabel* group_ = nullptr;
};

} // namespace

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

    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMaximumHeight(260);
    area->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(area);
    holder->setAutoFillBackground(false);
    list_ = new QVBoxLayout(holder);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(2);
    list_->addStretch(1);
    area->setWidget(holder);
    column->addWidget(area);

    selectAll_ = button("Select All");
    QPushButton* cancel = button("Cancel");
    open_ = button(SheetTexts::fleetOpenButton(0));
    QHBoxLayout* row = buttonRow(cancel, {open_}, open_);
    row->insertWidget(0, selectAll_);
    column->addLayout(row);

    QPointer<WindowState> window(&state);
    AppModel* app = &model;
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        for (const SSHHostProfile& host : model_.state().hostList())
            selected_.insert(host.id);
        refresh();
    });
    connect(cancel, &QPushButton::clicked, this, [window, app] {
        if (window)
            app->dismissSheet(*window);
    });
    connect(open_, &QPushButton::clicked, this, [this, window, app] {
        if (window)
            app->openFleet(selected_, *window);
    });
    connect(&model.state(), &AppState::manualHostsChanged, this, &FleetPickerSheet::refresh);
    connect(&model.state(), &AppState::configHostsChanged, this, &FleetPickerSheet::refresh);
    refresh();
}

void FleetPickerSheet::refresh() {
    const std::vector<SSHHostProfile> hosts = model_.state().hostList();
    QWidget* focused = focusWidget();
    const bool focusInList = focused && list_->parentWidget()->isAncestorOf(focused);
    // The keyboard never falls out of the sheet while the list is rebuilt.
    if (focusInList)
        selectAll_->setFocus();
    while (list_->count() > 1) {
        QLayoutItem* item = list_->takeAt(0);
        delete item->widget();
        delete item;
    }
    int index = 0;
    for (const SSHHostProfile& host : hosts) {
        auto* toggle = new HostToggle(host, *this, list_->parentWidget());
        toggle->setChecked(selected_.contains(host.id));
        toggle->setProperty("hostID", QString::fromStdString(host.id.text()));
        connect(toggle, &QCheckBox::toggled, this, [this, id = host.id](bool on) {
            if (on)
                selected_.insert(id);
            else
                selected_.erase(id);
            updateOpenButton();
        });
        list_->insertWidget(index++, toggle);
    }
    if (focusInList && index > 0)
        list_->itemAt(0)->widget()->setFocus();
    empty_->setVisible(hosts.empty());
    updateOpenButton();
}

void FleetPickerSheet::updateOpenButton() {
    open_->setText(PlainText::controlText(SheetTexts::fleetOpenButton(selected_.size())));
    open_->setEnabled(!selected_.empty());
}

std::vector<QCheckBox*> FleetPickerSheet::toggles() const {
    std::vector<QCheckBox*> found;
    for (int index = 0; index + 1 < list_->count(); ++index)
        found.push_back(static_cast<QCheckBox*>(list_->itemAt(index)->widget()));
    return found;
}

} // namespace ravlen
