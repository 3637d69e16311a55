#pragma once

// What the balances window shows and offers, by where it was opened from and who is logged in.

enum class BakiyeGirisi {
    Sekme,             // the main window's tab "Bakiyeler"
    SiparisBakiyeleri, // "Sipariş Bakiyeleriniz" on the previous orders
    CariPanosu,        // "Bakiyelerini Göster" on the customer board
};

struct BakiyeGorunumu
{
    bool ilkFiyat = false;          // "İlk Fiyat" shown and selectable
    bool fiyatDegistir = false;     // the command "Fiyat Değiştir"
    bool silDegistir = false;       // the commands "Bakiyeyi Sil" and "Bakiye Değiştir"
    bool eldeki = false;            // "Eldeki" shown and selectable
    bool siparisMiktarlari = false; // ALINANSIPARIS and VERILENSIPARIS shown and selectable
    bool durumGizli = false;        // "Durum" hidden and not selectable
};

BakiyeGorunumu BakiyeGorunumuVer(BakiyeGirisi giris, int musteriTipi);
