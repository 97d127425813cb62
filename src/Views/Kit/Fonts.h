#pragma once
// The interface font. A design point is one logical pixel, so "the system font at N points" is the sans
// family at a pixel size of N.

#include <QFont>

namespace ravlen::Fonts {

QFont system(double points, QFont::Weight weight = QFont::Normal);
// The system's monospaced family at a pixel size of `points`.
QFont monospaced(double points, QFont::Weight weight = QFont::Normal);

} // namespace ravlen::Fonts
