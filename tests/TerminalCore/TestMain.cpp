// The terminal-session tests run on the offscreen platform in a GUI application: a session makes no
// widget.

#include "common/OffscreenApplication.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    return ravlen::test::runOffscreen<QGuiApplication>(argc, argv);
}
