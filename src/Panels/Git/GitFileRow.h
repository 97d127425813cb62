#pragma once
// One file of a status group: a dot in the group's colour and the path, cut at its start when narrow. The
// whole row is a flat button.

#include <QAbstractButton>
#include <QColor>

namespace ravlen {

class ElidedLabel;

class GitFileRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int dotSize = 6;

    explicit GitFileRow(QWidget* parent = nullptr);

    void setPath(const QString& path);
    QString path() const;
    void setDotColour(const QColor& colour);
    QColor dotColour() const { return dotColour_; }
    void setPathColour(const QColor& colour);
    ElidedLabel* pathLabel() const { return path_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Dot;
    Dot* dot_;
    ElidedLabel* path_;
    QColor dotColour_;
};

} // namespace ravlen
