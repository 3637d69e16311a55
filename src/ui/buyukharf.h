#pragma once

class QLineEdit;

// Turns the letters typed into field into capitals as they are typed, keeping the cursor.
// Case folding is the locale-independent one: "i" becomes "I" (the server's codes and
// passwords are written that way), "ş" becomes "Ş".
void BuyukHarfYap(QLineEdit *field);
