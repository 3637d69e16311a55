#pragma once

// "Değiştir" and "Vazgeç" side by side at the right of a dialog's last row. "Vazgeç"
// rejects the dialog; what "Değiştir" does is the dialog's own.

class QDialog;
class QHBoxLayout;
class QPushButton;

struct DegistirVazgec
{
    QPushButton *degistir;
    QPushButton *vazgec;
    QHBoxLayout *serit; // to add to the dialog's layout
};

DegistirVazgec DegistirVazgecKur(QDialog *dialog);
