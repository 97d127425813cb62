/*
 * Keeps a heading and a stack of reusable file rows in step with a list of status entries. After
 * construction everything goes through setEntries(): it rewrites the heading, grows or shrinks the
 * rows at the end, then refills the rows by position. A pressed row comes out as diffRequested
 * together with the group's staged flag.
 */
#include "Panels/Git/GitStatusGroupView.h"

#include "Panels/Git/GitFileRow.h"
#include "Panels/Git/GitPanelTexts.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/PlainText.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

GitStatusGroupView::GitStatusGroupView(std::string title, std::optional<bool> staged, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), staged_(staged), heading_(new QLabel),
      rowsLayout_(new QVBoxLayout) {
    setObjectName(QString::fromStdString(title_));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setFont(Fonts::system(10, QFont::Bold));
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(heading_);
    layout->addLayout(rowsLayout_);
}

void GitStatusGroupView::setEntries(const std::vector<GitStatusEntry>& entries, const QColor& dotColour,
                                    const WindowColours& palette) {
    const QString heading = QString::fromStdString(GitPanelTexts::groupHeading(title_, entries.size()));
    if (heading_->text() != heading)
        heading_->setText(heading);
    QPalette colours = heading_->palette();
    colours.setColor(QPalette::WindowText, palette.secondaryText());
    heading_->setPalette(colours);

    const std::size_t shown = std::min(entries.size(), maximumRows);
    // Rows come and go only at the back, so row i shows entry i. Going from 5 entries to 3 deletes
    // the last two rows and refills the first three.
    while (rows_.size() > shown) {
        delete rows_.back();
        rows_.pop_back();
    }
    while (rows_.size() < shown) {
        auto* row = new GitFileRow(this);
        // Captures the row and not its path, because a later setEntries() can give the same row
        // another file; the path is read at the press.
        connect(row, &GitFileRow::clicked, this, [this, row] {
            if (staged_)
                emit diffRequested(row->path(), *staged_);
        });
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    for (std::size_t index = 0; index < shown; ++index) {
        GitFileRow* row = rows_[index];
        row->setPath(entries[index].path);
        row->setDotColour(dotColour);
        row->setPathColour(palette.primary());
        // Without a staged flag a press does nothing, so the tip gives the full path, which the
        // label may have cut short.
        const QString tip =
            PlainText::toolTip(staged_ ? QStringLiteral("Show diff") : row->pathLabel()->fullText());
        if (row->toolTip() != tip)
            row->setToolTip(tip);
    }
}

} // namespace ravlen
