#pragma once

// A list of parts from a file: a legacy Excel workbook (.xls, its first sheet, each row's
// cells as a pasted row would bring them) or a text (.csv, .txt: UTF-8, else Windows
// Turkish). The text then goes through HizliListeAyristir like a paste.

#include <QString>

struct HizliDosya
{
    QString metin; // the lines, cells separated by tabs
    QString hata;  // empty when the file was read
};

HizliDosya HizliDosyaOku(const QString &yol);
