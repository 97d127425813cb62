// Widget tests run on the offscreen platform, inside the application object that
// opens a user-input scope around key presses, as the real application does.

#include "TerminalCore/UserInputScope.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ravlen::UserInputApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
