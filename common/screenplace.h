#pragma once

class QWidget;

// Puts a window inside the available area of its screen (the screen of the window it opens over, or
// the primary one) and centred on it: a window larger than the area shrinks to it, a maximised one
// takes it whole. Every window and pop-up is opened through this, so none lands off the screen or
// centred on a main window wider than the screen.
void placeOnScreen(QWidget& window);
