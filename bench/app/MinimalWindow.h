// The yardstick for the program's start-up: the same window built straight on Qt 6 Widgets,
// with the same controls, texts, fonts, icons and skin, and nothing of the window layer.
#pragma once

class QWidget;

// Builds the window (not shown). The caller owns it.
QWidget* BuildMinimalWindow();
