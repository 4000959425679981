// Where the windows learn the screen's size. Start-up and the main window
// ask one function, so that tests can stand in any screen (640 x 480,
// 800 x 600, ...) while the program asks the real one.
//
// Contract: PrimaryScreenSize is the primary screen's full size in device-
// independent pixels; with no screen at all it answers 1024 x 768, the size
// on which the design layout stands.
#pragma once

#include <QSize>
#include <functional>

namespace gleaner {

using ScreenSizeFn = std::function<QSize()>;

QSize PrimaryScreenSize();

}  // namespace gleaner
