/*
 * Writes fixed delivery types, cargo types and cargo firms into their tables, and returns their
 * numbers so later demo data can refer to them. Each table's sirano is the entry's position plus
 * one, so the rows written and the ids returned always match. A firm's cargoType points into that
 * numbering of cargoTypes.
 */
#include "shipping.h"

namespace {

// The client preselects the second delivery type, so the usual choice stands there.
const char *const deliveryTypes[] = {"Depodan Teslim Alınacak", "Kargo ile Gönderilsin",
                                     "Servis Aracımızla", "Ambar / Nakliye ile"};

// Order matters: the firms' cargoType values 1 to 3 name these entries by position plus one.
const char *const cargoTypes[] = {"Anlaşmalı Kargo (Gönderici Ödemeli)", "Alıcı Ödemeli Kargo",
                                  "Ambar / Nakliye"};

// cargoType is the 1-based index into cargoTypes, and uyari is written to the row as it stands.
struct Firm
{
    int cargoType;
    const char *adi;
    const char *uyari;
};
const Firm firms[] = {
    {1, "Yurtiçi Kargo", ""},
    {1, "Aras Kargo", "Aras Kargo ile 30 desiden büyük gönderiler bir gün geç çıkar."},
    {1, "MNG Kargo", ""},
    {1, "Sürat Kargo", "Cumartesi günleri Sürat Kargo'ya teslimat yapılmamaktadır."},
    {2, "Yurtiçi Kargo", "Alıcı ödemeli gönderilerde kargo ücreti teslimatta tahsil edilir."},
    {2, "PTT Kargo",
     "PTT Kargo gönderileri en geç 16:00'da teslim edilir; sonrası ertesi gün çıkar."},
    {2, "UPS Kargo", ""},
    {3, "Horoz Lojistik", "Ambar gönderilerinde teslim süresi 2-4 iş günüdür."},
    {3, "Kardeşler Nakliyat", ""},
    {3, "Anadolu Ambarı", "Akü ve madeni yağ ambar ile gönderilmez."},
};

} // namespace

DemoShipping makeShipping(const DemoContext &ctx)
{
    DemoShipping out;
    RowWriter delivery(ctx.db, QStringLiteral("teslimtipleri"), {"sirano", "adi"});
    for (int i = 0; i < int(std::size(deliveryTypes)); ++i) {
        delivery.add({i + 1, QString::fromUtf8(deliveryTypes[i])});
        out.deliveryTypes << i + 1;
    }
    RowWriter cargo(ctx.db, QStringLiteral("kargotipleri"), {"sirano", "adi"});
    for (int i = 0; i < int(std::size(cargoTypes)); ++i) {
        cargo.add({i + 1, QString::fromUtf8(cargoTypes[i])});
        out.cargoTypes << i + 1;
    }
    RowWriter firmRows(ctx.db, QStringLiteral("kargofirmalari"),
                       {"sirano", "kargotipi", "adi", "uyari"});
    for (int i = 0; i < int(std::size(firms)); ++i) {
        firmRows.add({i + 1, firms[i].cargoType, QString::fromUtf8(firms[i].adi),
                      QString::fromUtf8(firms[i].uyari)});
        // Only sirano, cargo type and name are returned; the warning goes to the table alone.
        out.firms << DemoShipping::Firm{i + 1, firms[i].cargoType, QString::fromUtf8(firms[i].adi)};
    }
    return out;
}
