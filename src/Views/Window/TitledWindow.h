#pragma once
// What a window's root view asks of the controller that shows it, beyond the model's window interface.

namespace ravlen {

class TitledWindow {
public:
    virtual ~TitledWindow() = default;
    // Sets the title from the selected tab and re-applies the window buttons' visibility.
    virtual void updateTitle() = 0;
};

} // namespace ravlen
