#pragma once

#include <QChar>

// Turkish letters typed into the stock search box reach the server as their ASCII base letters.
QChar AramaHarfiKatla(QChar typed);
