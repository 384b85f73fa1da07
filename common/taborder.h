#pragma once

#include <QList>

class QWidget;

// Tab and Shift+Tab move through a window's inputs in the order the eye reads the form: row by row from
// the top (by each input's middle), left to right within a row, wherever a widget was created or a page
// added later. Installed once for the whole program; a grid that tabs between its cells keeps Tab.
void installTabOrderByPosition();

// The inputs Tab visits in `window`, in that order (visible, enabled, taking Tab focus).
QList<QWidget*> tabOrderByPosition(QWidget* window);
