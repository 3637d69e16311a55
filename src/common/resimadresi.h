#pragma once

#include <QString>

// The base address of product pictures: the server's web root followed by
// "resimgoster.ashx?id="; empty until the login sets it. Safe to read from workers.
QString ResimAdresi();
void SetResimAdresi(const QString &address);
// The picture address of a stock: the base followed by the stock number.
QString ResimAdresiOf(int stokNo);
