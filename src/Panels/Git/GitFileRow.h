#pragma once
// One file of a status group: a dot in the group's colour and the path, cut at its start when narrow. The
// whole row is a flat button.

#include <QAbstractButton>
#include <QColor>

#include <string>

namespace ravlen {

class ElidedLabel;

class GitFileRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int dotSize = 6;

    explicit GitFileRow(QWidget* parent = nullptr);

    // The path as git gave it, whose bytes need not be UTF-8; the row shows it on one line, made UTF-8.
    void setPath(const std::string& path);
    const std::string& path() const { return path_; }
    void setDotColour(const QColor& colour);
    QColor dotColour() const { return dotColour_; }
    void setPathColour(const QColor& colour);
    ElidedLabel* pathLabel() const { return pathLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Dot;
    Dot* dot_;
    ElidedLabel* pathLabel_;
    std::string path_;
    QColor dotColour_;
};

} // namespace ravlen
