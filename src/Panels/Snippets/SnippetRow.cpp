/*
 * Lays out one snippet as two lines of text beside three icon buttons, and is refilled through
 * setSnippet() rather than rebuilt. The button signals carry no arguments, so a receiver asks
 * snippet() which snippet is meant. The row changes nothing itself: a click on the star shows only
 * once the owner calls setSnippet() with the changed snippet.
 */
#include "Panels/Snippets/SnippetRow.h"

#include "Panels/Kit/PanelPalette.h"
#include "Panels/Kit/PanelWidgets.h"
#include "Panels/Snippets/SnippetsPanelTexts.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/LineLimitedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ravlen {

SnippetRow::SnippetRow(QWidget* parent)
    : QWidget(parent), name_(new ElidedLabel(Qt::ElideRight)), command_(new LineLimitedLabel(2)),
      favoriteButton_(panelIconButton("star", QString::fromUtf8(SnippetsPanelTexts::favorite), 10)),
      editButton_(panelIconButton("pencil", QString::fromUtf8(SnippetsPanelTexts::edit), 10)),
      useButton_(panelIconButton("arrow.right.circle", QString::fromUtf8(SnippetsPanelTexts::use), 11)) {
    name_->setFont(Fonts::system(12, QFont::Medium));
    command_->setFont(Fonts::monospaced(10));

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(name_);
    texts->addWidget(command_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The stretch gives spare width to the texts, so the buttons keep their own width at the right
    // edge.
    layout->addLayout(texts, 1);
    layout->addSpacing(2);
    for (IconButton* button : {favoriteButton_, editButton_, useButton_})
        layout->addWidget(button, 0, Qt::AlignTop);

    connect(favoriteButton_, &IconButton::triggered, this, &SnippetRow::favoriteToggled);
    connect(editButton_, &IconButton::triggered, this, &SnippetRow::editRequested);
    connect(useButton_, &IconButton::triggered, this, &SnippetRow::useRequested);
}

// Must be called before the row is of use, and again whenever its snippet or the theme changes,
// because texts, star and colours are set here together.
void SnippetRow::setSnippet(const Snippet& snippet, const WindowColours& palette) {
    // The row keeps its own copy, so it does not depend on the list the snippet came from.
    snippet_ = snippet;
    name_->setFullText(QString::fromStdString(snippet.name));
    command_->setFullText(QString::fromStdString(snippet.templateText));
    setTextColour(*name_, palette.primary());
    setTextColour(*command_, palette.secondaryText());
    favoriteButton_->setSymbol(snippet.isFavorite ? "star.fill" : "star");
    for (IconButton* button : {favoriteButton_, editButton_, useButton_})
        button->setThemePalette(palette);
}

} // namespace ravlen
