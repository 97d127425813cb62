/*
 * Builds the confirmation for broadcasting in one tab and keeps its pane list current. The
 * constructor lays out the fixed parts once, with an empty title and an empty column for the rows;
 * refresh fills both from the window state, at the end of construction and again on each
 * tabsChanged. The buttons only call the model, which closes the sheet or starts the broadcast.
 */
#include "Views/Sheets/BroadcastConfirmSheet.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Sheets/SheetTexts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {

BroadcastConfirmSheet::BroadcastConfirmSheet(TabID tab, WindowState& state, AppModel& model, QWidget* parent)
    : SheetView(parent), tab_(tab), state_(state), model_(model) {
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QWidget* titleRow = nullptr;
    title_ = headlineWithIcon("dot.radiowaves.left.and.right", "", Tone::primary, &titleRow);
    column->addWidget(titleRow);
    column->addWidget(label("Every key you press in one pane of this tab will also be sent to the others — "
                            "including passwords and Return.",
                            13));
    rows_ = new QVBoxLayout;
    rows_->setSpacing(2);
    column->addLayout(rows_);
    column->addWidget(
        label("A yellow banner stays visible while broadcasting. Commands that look destructive or "
              "use sudo are held and need a second confirmation before they reach the other panes. "
              "Broadcasting is never restored automatically.",
              12, Tone::secondary));
    QPushButton* cancel = button("Cancel");
    QPushButton* start = button("Start Broadcasting");
    column->addLayout(buttonRow(cancel, {start}, nullptr));

    // A click that comes after the window state is destroyed does nothing, because the guarded
    // pointer is null by then. The model is held as a plain pointer and has to outlive the sheet.
    QPointer<WindowState> window(&state);
    AppModel* app = &model;
    connect(cancel, &QPushButton::clicked, this, [window, app] {
        if (window)
            app->closeSheet(*window);
    });
    connect(start, &QPushButton::clicked, this, [window, app, tab] {
        if (window)
            app->startBroadcast(tab, *window);
    });
    connect(&state, &WindowState::tabsChanged, this, &BroadcastConfirmSheet::refresh);
    // Fills title_ and rows_, so both must exist by now.
    refresh();
}

void BroadcastConfirmSheet::refresh() {
    std::vector<PaneID> panes;
    // A tab that is gone has no index: the list stays empty, the title is made for 0 panes and no
    // row follows.
    if (const auto index = state_.tabIndex(tab_))
        panes = state_.tabs()[*index].layout.panes();
    title_->setText(QString::fromStdString(SheetTexts::broadcastTitle(panes.size())));
    // Deleting a layout item leaves its widget alive, so the widget is deleted too, and first,
    // while the item can still name it.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const PaneID& pane : panes) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* icon = new SymbolView(row);
        icon->setSymbol("terminal");
        icon->setPointSize(12);
        setTone(*icon, Tone::primary);
        layout->addWidget(icon);
        QLabel* text =
            label(SheetTexts::broadcastRow(model_.paneTitle(pane), model_.remoteHost(pane).value_or("")), 12);
        text->setParent(row);
        // rows() finds the text by this name and uses the result unchecked, so every row needs a
        // label that carries it.
        text->setObjectName(QStringLiteral("broadcastRow"));
        layout->addWidget(text, 1);
        rows_->addWidget(row);
    }
}

std::vector<QString> BroadcastConfirmSheet::rows() const {
    std::vector<QString> texts;
    for (int index = 0; index < rows_->count(); ++index) {
        if (QWidget* row = rows_->itemAt(index)->widget())
            texts.push_back(row->findChild<QLabel*>(QStringLiteral("broadcastRow"))->text());
    }
    return texts;
}

} // namespace ravlen
