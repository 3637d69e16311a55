#pragma once

#include <QString>

class QApplication;

// Applies the window theme "Sapphire Kamri": the Fusion style, a palette and the style
// sheet packaged with the program. Returns an error text when it could not be applied
// (the program then goes on with the toolkit's own look); empty on success.
QString SapphireKamriUygula(QApplication &app);
