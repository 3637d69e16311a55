#pragma once

// Line drawings of car parts for the demo pictures: a brake disc, a filter, a spring, a
// belt, a bulb and so on, one per kind of part.

#include "demowords.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Draws a part of the given kind centred in rect; accent is the brand's colour, used
// where the real part carries it (a filter's can, a shock absorber's body).
void drawPart(QPainter &p, Drawing kind, const QRectF &rect, const QColor &accent);
