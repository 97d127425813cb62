#pragma once
// The view attached to a session, as the session sees it. The view is a widget of a higher module; the
// session knows it only through this face, so it links no widget library.

#include <QSize>

class QObject;

namespace ravlen {

class SessionView {
public:
    // The view as a plain object: the session deletes it when it goes, and the application compares the
    // object that has the keyboard with it.
    virtual QObject* viewObject() = 0;
    // Its size in pixels, which the pseudo-terminal reports beside the grid.
    virtual QSize pixelSize() const = 0;

protected:
    ~SessionView() = default;
};

} // namespace ravlen
