/*
 * Draws the command history as clickable rows under a search field. The section never refreshes
 * itself: typing only emits queryChanged(), and the owner answers by calling rebuild(), which runs
 * the stored search with the field's text and fits the rows to the result. A click on a row
 * travels out as insertRequested() with that row's command, and clearing is likewise only
 * requested.
 */
#include "Panels/Snippets/HistorySection.h"

#include "Panels/Kit/PanelPalette.h"
#include "Panels/Snippets/SnippetList.h"
#include "Panels/Snippets/SnippetsPanelTexts.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/LineLimitedLabel.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {

// The row is a bare button whose face is two labels in a layout, the command cut after two lines
// and the detail below it.
HistoryRow::HistoryRow(QWidget* parent)
    : QAbstractButton(parent), command_(new LineLimitedLabel(2)), detail_(new QLabel) {
    command_->setFont(Fonts::monospaced(11));
    command_->setTextInteractionFlags(Qt::NoTextInteraction);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setFont(Fonts::system(9));
    // Mouse events pass through the labels to the row beneath; otherwise a press on the text would
    // not reach the button.
    for (QWidget* label : {static_cast<QWidget*>(command_), static_cast<QWidget*>(detail_)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(command_);
    layout->addWidget(detail_);
    setToolTip(QString::fromUtf8(SnippetsPanelTexts::historyRowHelp));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void HistoryRow::setEntry(const HistoryEntry& entry, const WindowColours& palette) {
    entry_ = entry;
    command_->setFullText(QString::fromStdString(entry.command));
    const QString detail = QString::fromStdString(SnippetList::historyDetail(entry));
    if (detail_->text() != detail)
        detail_->setText(detail);
    setAccessibleName(QString::fromStdString(entry.command));
    setTextColour(*command_, palette.primary());
    setTextColour(*detail_, palette.secondaryText());
}

// QAbstractButton leaves painting pure virtual, so an override has to exist; it draws nothing
// because the child labels paint themselves.
void HistoryRow::paintEvent(QPaintEvent*) {}

// No rows exist until the first rebuild(), since the search is only stored here.
HistorySection::HistorySection(Search search, QWidget* parent)
    : QWidget(parent), read_(std::move(search)), divider_(new QFrame), heading_(new QLabel),
      search_(new QLineEdit), rowsLayout_(new QVBoxLayout),
      clear_(new QPushButton(QString::fromUtf8(SnippetsPanelTexts::clearHistory))) {
    divider_->setFrameShape(QFrame::HLine);
    divider_->setFrameShadow(QFrame::Plain);
    heading_->setTextFormat(Qt::PlainText);
    heading_->setText(QString::fromUtf8(SnippetsPanelTexts::historyHeading));
    heading_->setFont(Fonts::system(10, QFont::Bold));
    search_->setPlaceholderText(QString::fromUtf8(SnippetsPanelTexts::historyPlaceholder));
    search_->setFont(Fonts::system(11));
    clear_->setFont(Fonts::system(11));
    clear_->setAutoDefault(false);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addSpacing(4);
    layout->addWidget(divider_);
    layout->addSpacing(4);
    layout->addWidget(heading_);
    layout->addWidget(search_);
    layout->addLayout(rowsLayout_);
    layout->addWidget(clear_, 0, Qt::AlignLeft);

    connect(search_, &QLineEdit::textChanged, this, &HistorySection::queryChanged);
    connect(clear_, &QPushButton::clicked, this, &HistorySection::clearRequested);
}

void HistorySection::rebuild(const WindowColours& palette) {
    setTextColour(*heading_, palette.secondaryText());
    setTextColour(*divider_, palette.hairline());
    const auto entries = SnippetList::historyRows(read_(search_->text().toStdString()));
    // Existing rows are reused and only the difference is made up at the end: with 5 rows and 3
    // entries, the last two go and the first three are refilled. Deleting a row also takes it out
    // of the layout.
    while (rows_.size() > entries.size()) {
        delete rows_.back();
        rows_.pop_back();
    }
    while (rows_.size() < entries.size()) {
        auto* row = new HistoryRow;
        // The entry is looked up at the click, so a reused row sends the command it shows now. It
        // goes out by reference, so a directly connected receiver must not rebuild the section
        // while still using it.
        connect(row, &HistoryRow::clicked, this, [this, row] { emit insertRequested(row->entry().command); });
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    for (std::size_t index = 0; index < entries.size(); ++index)
        rows_[index]->setEntry(entries[index], palette);
}

} // namespace ravlen
