#pragma once

class QWidget;

// Where a modal list window goes: sol pixels from the left and 50 from the top of its
// screen, as wide as the screen less genislikPayi and as high as it less yukseklikPayi.
void PencereYerlestir(QWidget *pencere, int sol = 50, int genislikPayi = 100,
                      int yukseklikPayi = 150);
