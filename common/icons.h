#pragma once

#include <QIcon>
#include <QString>

// A ribbon icon bundled with the programs (common/icons/oxygen.txt), by its theme name such as
// "actions/view-bank": the same picture on every machine, whatever icon theme the desktop has.
// A name that was not bundled gives a null icon.
QIcon bundledIcon(const QString& name);
