#pragma once
// The main function of widget tests: the offscreen platform (or the X server a wrapper started), one
// application object of the given type, and waits that turn the event loop.

#include "common/WaitUntil.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace ravlen::test {

// On whatever platform the environment names: the X server of tests/common/with-xvfb, for instance.
template <class Application> int runOnPlatform(int argc, char** argv) {
    Application application(argc, argv);
    betweenChecks() = [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

template <class Application> int runOffscreen(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runOnPlatform<Application>(argc, argv);
}

} // namespace ravlen::test
