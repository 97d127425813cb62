#pragma once
// How the terminal view rings the bell. A header of its own, without Qt, so that what maps settings onto
// a view can name it without the widget.

namespace ravlen {

enum class BellStyle { none, sound, visual, soundAndVisual };

} // namespace ravlen
