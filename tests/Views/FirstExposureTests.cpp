#include "Views/Window/FirstExposure.h"

#include "common/WaitUntil.h"

#include <QCoreApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace ravlen {
namespace {

using namespace std::chrono_literals;

TEST(FirstExposure, TheCallComesOnceAfterTheWindowIsFirstExposedOrWhenTheWaitEnds) {
    // Shown: after the exposure, from the loop, and never again.
    QWindow shown;
    shown.resize(200, 100);
    int calls = 0;
    FirstExposure::whenExposed(shown, 10s, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    shown.show();
    ASSERT_TRUE(test::waitUntil([&] { return calls == 1; }));
    EXPECT_TRUE(shown.isExposed());
    shown.hide();
    shown.show();
    test::runFor(100ms);
    EXPECT_EQ(calls, 1);

    // Exposed already: at once.
    bool atOnce = false;
    FirstExposure::whenExposed(shown, 10s, [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);

    // Never exposed: when the wait ends.
    QWindow hidden;
    bool late = false;
    FirstExposure::whenExposed(hidden, 50ms, [&] { late = true; });
    ASSERT_TRUE(test::waitUntil([&] { return late; }));
    EXPECT_FALSE(hidden.isExposed());

    // Gone first: nothing.
    auto closing = std::make_unique<QWindow>();
    bool afterClose = false;
    FirstExposure::whenExposed(*closing, 20ms, [&] { afterClose = true; });
    closing.reset();
    test::runFor(100ms);
    EXPECT_FALSE(afterClose);
}

} // namespace
} // namespace ravlen
