#pragma once

#include <QString>

// The caption of the main window and of the boxes that speak for the program
// as a whole.
inline QString programTitle() {
    return QStringLiteral("Pavo影楼冲印开单软件 V4.3");
}
