#pragma once

class TSQLConnection;

inline constexpr int baglantiDenemeSayisi = 11;
inline constexpr int baglantiBeklemeMs = 500;

// Closes the connection, then tries to open it up to 11 times, 500 ms apart. When every
// attempt failed and report is 1, shows "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"
// (on the window thread; a worker waits for it). Returns whether the connection is open.
// Blocks its caller for up to about 5.5 s plus the attempts.
bool BaglantiAc(TSQLConnection &connection, int report);

// The same with another pause between attempts, for tests.
bool BaglantiAc(TSQLConnection &connection, int report, int pauseMs);

// The one text of a connection that cannot be opened.
inline constexpr char16_t baglantiKurulamiyor[] = u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!";
