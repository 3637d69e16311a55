#pragma once

// "Kapat" over "Excel Kaydet", the buttons at the bottom right of the detail windows.

#include <QWidget>

class ListGrid;
class QDialog;
class QPushButton;

class KapatExcel : public QWidget
{
    Q_OBJECT
public:
    explicit KapatExcel(QWidget *parent = nullptr);

    // "Kapat" closes dialog; "Excel Kaydet" saves what grid shows (a failure is reported).
    void baglan(QDialog *dialog, const ListGrid *grid);

    QPushButton *kapat;
    QPushButton *excelKaydet;
};
