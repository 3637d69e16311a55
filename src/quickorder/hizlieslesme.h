#pragma once

// Which rows of a stock search answer a code a dealer brought: a row whose stock code,
// barcode or OEM number is the code itself, compared without case and separators, is an
// exact match and beats rows that only contain it.

#include "datatable.h"

#include <QList>
#include <QString>

// Upper case the Turkish way, without blanks, dashes, dots, slashes and underscores.
QString HizliKodKatla(const QString &kod);

struct HizliEslesme
{
    QList<int> tamlar;   // rows matching exactly
    QList<int> benzerler; // the other rows of the answer
};

HizliEslesme HizliEsle(const DataTable &sonuc, const QString &kod);
