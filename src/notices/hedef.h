#pragma once

// Where an announcement or an opening ad takes the user: its target text exactly as stored
// (not trimmed). "#KAMPANYA#" the campaign list, "#YENİ#" the new-stock list, any other
// text a stock search for it; a blank target goes nowhere.

#include <QString>

#include <functional>

enum class HedefTuru { Yok, Kampanya, Yeni, Arama };

HedefTuru hedefTuru(const QString &arama);

struct Hedefler
{
    std::function<void()> kampanya;
    std::function<void()> yeni;
    std::function<void(const QString &)> ara;
};

void HedefiUygula(const QString &arama, const Hedefler &hedefler);
