#pragma once
// A window controller that records what its owner asked of it, for tests of the model and of the
// window owner alone.

#include "AppCore/WindowController.h"

#include <optional>

namespace ravlen::testing {

// A window controller that remembers what the model asked of it.
class RecordingController final : public WindowController {
public:
    explicit RecordingController(Rect frame) : frame_(frame) {}

    void show() override { ++shows; }
    void close() override {
        ++closes;
        closedWithoutPrompt = closingWithoutPrompt();
    }
    bool isKey() const override { return key; }
    bool isMain() const override { return main; }
    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame, bool animate) override {
        frame_ = frame;
        animated = animate;
    }
    bool isFullScreen() const override { return fullScreen; }
    void toggleFullScreen() override {
        if (!fullScreen)
            beforeFullScreen = frame_;
        fullScreen = !fullScreen;
    }
    std::optional<Rect> frameBeforeFullScreen() const override { return beforeFullScreen; }
    Rect canvasBounds() const override { return {0, 0, 1000, 700}; }
    void applyAppearance() override { ++appearanceApplied; }
    void setTrafficLights(bool) override {}
    QObject* firstResponder() const override { return responder; }
    bool showsPane(const PaneID&) const override { return false; }
    void focusPane(const PaneID&) override {}
    std::optional<PaneID> paneWithKeyboard() const override { return std::nullopt; }
    bool firstResponderEditsText() const override { return false; }

    int shows = 0;
    int closes = 0;
    bool closedWithoutPrompt = false;
    bool key = false;
    bool main = false;
    bool fullScreen = false;
    std::optional<Rect> beforeFullScreen;
    int appearanceApplied = 0;
    std::optional<bool> animated; // how the last frame was set
    QObject* responder = nullptr;

private:
    Rect frame_;
};

} // namespace ravlen::testing
