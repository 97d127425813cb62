// The model tests run real sessions on the offscreen platform in a GUI application: the model makes no
// widget.

#include "common/OffscreenApplication.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    return ravlen::test::runOffscreen<QGuiApplication>(argc, argv);
}
