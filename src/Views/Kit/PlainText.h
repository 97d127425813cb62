#pragma once
// Text from programs, hosts and users is shown as plain text everywhere. Qt guesses rich text in labels
// and tooltips, and reads "&" in buttons, check boxes, tabs, group titles and menu items as the mark of
// a mnemonic letter, so every such text goes through here.

#include <QString>

#include <string>

namespace ravlen::PlainText {

// A tooltip that shows `text` literally (markup escaped, spaces kept); empty stays empty, so no tip shows.
QString toolTip(const QString& text);

// A button's, check box's, tab's, group title's or menu item's text that shows `text` literally: each
// "&" doubled, so "R&D" keeps its ampersand and underlines no letter.
QString controlText(const QString& text);
QString controlText(const std::string& text);

} // namespace ravlen::PlainText
