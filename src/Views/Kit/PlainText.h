#pragma once
// Text from programs, hosts and users is shown as plain text everywhere. Qt guesses rich text in labels
// and tooltips, so every such text goes through here.

#include <QString>

namespace ravlen::PlainText {

// A tooltip that shows `text` literally (markup escaped, spaces kept); empty stays empty, so no tip shows.
QString toolTip(const QString& text);

} // namespace ravlen::PlainText
