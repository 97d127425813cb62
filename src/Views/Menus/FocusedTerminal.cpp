/*
 * Sends each edit command to the widget that has the application's keyboard focus, provided it is
 * a terminal view; with the focus elsewhere or nowhere, nothing happens.
 */
#include "Views/Menus/FocusedTerminal.h"

#include "TerminalEngine/view/TerminalView.h"

#include <QApplication>

namespace ravlen::FocusedTerminal {

namespace {

TerminalView* focusedView() {
    return qobject_cast<TerminalView*>(QApplication::focusWidget());
}

} // namespace

void copy() {
    if (TerminalView* view = focusedView())
        view->copy();
}

void paste() {
    if (TerminalView* view = focusedView())
        view->paste();
}

void selectAll() {
    if (TerminalView* view = focusedView())
        view->selectAll();
}

} // namespace ravlen::FocusedTerminal
