// The model tests that drive terminal views run them on the offscreen platform, inside the application
// object that opens a user-input scope around key presses, as the running application does.

#include "Views/Panes/UserInputApplication.h"
#include "common/OffscreenApplication.h"

int main(int argc, char** argv) {
    return ravlen::test::runOffscreen<ravlen::UserInputApplication>(argc, argv);
}
