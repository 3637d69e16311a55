/*
 * Builds a synthetic stock table whose content is fixed by a seeded xorshift generator, so every
 * run gets the same rows. stockColumns defines the columns. makeStockTable fills each row cell by
 * cell, with one append per column in that same order, then ends it with endRow. Text cells are
 * formatted numbers or picks from fixed word lists, and prices are integer kuruş turned into
 * decimals by money. Each draw depends on every draw before it, so adding, removing or reordering
 * one changes all later values.
 */
#include "stocktable.h"

#include <QByteArray>

#include <array>
#include <cstdio>

namespace bench {
namespace {

// Same sequence on every machine, unlike the standard distributions.
class Rng
{
public:
    explicit Rng(quint64 seed) : m_state(seed) {}
    // Xorshift with shifts 13, 7 and 17. A zero state would stay zero forever, so the seed must
    // not be zero.
    quint64 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    // n must be above zero. chance(35) is true for 35 of the 100 values below(100) can return.
    int below(int n) { return int(next() % quint64(n)); }
    bool chance(int percent) { return below(100) < percent; }
    // Picks uniformly by position, so an entry listed twice, as in units, comes up twice as often
    // as the others.
    template <size_t N>
    const char *pick(const std::array<const char *, N> &items) { return items[size_t(below(int(N)))]; }

private:
    quint64 m_state;
};

const std::array<const char *, 32> partNames = {
    "ÖN FREN BALATASI SETİ", "ARKA FREN BALATASI SETİ", "ÖN FREN DİSKİ", "ARKA FREN KAMPANASI",
    "YAĞ FİLTRESİ", "HAVA FİLTRESİ", "POLEN FİLTRESİ", "YAKIT FİLTRESİ", "TRİGER SETİ",
    "DEBRİYAJ SETİ", "AMORTİSÖR ÖN SOL", "AMORTİSÖR ARKA SAĞ", "ROT BAŞI SAĞ", "ROTİL SOL",
    "SALINCAK ÖN ALT", "ATEŞLEME BUJİSİ", "SU POMPASI", "TERMOSTAT", "RADYATÖR", "FAR SOL",
    "STOP LAMBASI SAĞ", "SİLECEK SÜPÜRGESİ 600MM", "V KAYIŞI 6PK1200", "GERGİ RULMANI",
    "AKS KÖRÜĞÜ İÇ", "MOTOR KULAĞI SAĞ", "EGZOZ MANİFOLD CONTASI", "YAKIT POMPASI",
    "DİREKSİYON KUTUSU", "KRANK KEÇESİ ÖN", "VOLAN DİŞLİSİ", "MARŞ MOTORU 12V"};
const std::array<const char *, 16> brands = {
    "BOSCH", "VALEO", "MANN", "SACHS", "TRW", "FEBİ", "LEMFÖRDER", "MAHLE", "NGK", "DELPHI",
    "GATES", "CONTİNENTAL", "SKF", "KAYABA", "MOTORCRAFT", "YERLİ ÜRETİM"};
const std::array<const char *, 10> makes = {"FIAT",    "RENAULT", "FORD",    "TOYOTA", "VOLKSWAGEN",
                                            "HYUNDAI", "OPEL",    "PEUGEOT", "DACIA",  "HONDA"};
const std::array<const char *, 16> models = {
    "DOBLO 1.3 MJTD", "LİNEA 1.4 FİRE", "CLİO IV 1.5 DCİ", "MEGANE III 1.6 16V",
    "FOCUS III 1.6 TDCİ", "TRANSİT CONNECT 1.8", "COROLLA 1.4 D-4D", "GOLF VII 1.6 TDİ",
    "PASSAT B8 2.0 TDİ", "ACCENT ERA 1.5 CRDİ", "ASTRA J 1.4 TURBO", "PARTNER TEPEE 1.6 HDİ",
    "DUSTER 1.5 DCİ 4X4", "CİVİC FD6 1.6 İ-VTEC", "EGEA 1.3 MULTİJET", "KANGOO 1.5 DCİ"};
const std::array<const char *, 4> units = {"ADET", "ADET", "TAKIM", "SET"};
const std::array<const char *, 8> groups = {"FREN SİSTEMİ", "FİLTRELER",  "MOTOR",      "SÜSPANSİYON",
                                            "ELEKTRİK",     "AYDINLATMA", "ŞANZIMAN", "SOĞUTMA"};
const std::array<const char *, 8> subGroups = {"BALATA", "DİSK",   "KAMPANA", "AMORTİSÖR",
                                               "ROT",    "CONTA", "KEÇE",    "RULMAN"};
const std::array<const char *, 7> origins = {"ALMANYA", "TÜRKİYE", "ÇİN", "İTALYA",
                                             "JAPONYA", "FRANSA",  "GÜNEY KORE"};
const std::array<const char *, 3> stores = {"MERKEZ DEPO", "İKİTELLİ DEPO", "ANKARA ŞUBE"};
const std::array<const char *, 6> engines = {"K9K", "199A2000", "BXE", "1ND-TV", "A14XER", ""};
const std::array<const char *, 3> currencies = {"TL", "EUR", "USD"};
const std::array<const char *, 6> suppliers = {
    "ÖZDEMİR OTOMOTİV LTD. ŞTİ.", "GÜNEŞ YEDEK PARÇA A.Ş.", "ÇELİK OTO SAN. TİC.",
    "BAŞKENT FREN SİSTEMLERİ", "İSTANBUL RULMAN PAZ.", "EGE FİLTRE DAĞITIM"};
const std::array<const char *, 5> notes = {
    "Orijinal ambalajında, 2 yıl garantili", "Muadil ürün; takarken sensör kablosunu kontrol ediniz",
    "Kampanyalı fiyat ay sonuna kadar geçerlidir", "Sipariş üzerine getirilir, teslim 3 iş günü",
    "Çift taraflı satılır"};

QList<ColumnDef> stockColumns()
{
    // String columns carry a declared width; Float, Integer, Memo and Date columns are declared
    // with size 0.
    auto s = [](const char *name, int size) {
        return ColumnDef{QString::fromLatin1(name), FieldType::String, size};
    };
    auto f = [](const char *name) { return ColumnDef{QString::fromLatin1(name), FieldType::Float, 0}; };
    auto i = [](const char *name) { return ColumnDef{QString::fromLatin1(name), FieldType::Integer, 0}; };
    return {
        i("STOK_NO"),        s("STOK_KODU", 20),    s("BARKOD", 13),       s("STOK_ADI", 100),
        s("MARKA", 30),      s("ARAC_MARKA", 30),   s("ARAC_MODEL", 60),   s("OEM_NO1", 30),
        s("OEM_NO2", 30),    s("OEM_NO3", 30),      s("URETICI_KODU", 30), s("BIRIM", 10),
        s("GRUP_ADI", 40),   s("ALT_GRUP_ADI", 40), s("RAF_YERI", 10),     s("MENSEI", 20),
        {QStringLiteral("ACIKLAMA"), FieldType::Memo, 0},                  s("DEPO_ADI", 30),
        s("MOTOR_KODU", 20), s("YIL_ARALIGI", 10),  s("PARA_BIRIMI", 3),   s("TEDARIKCI", 60),
        s("MUADIL_GRUP", 10),
        f("LISTE_FIYATI"),   f("SATIS_FIYATI"),     f("ALIS_FIYATI"),      f("NET_FIYAT"),
        f("ISKONTO1"),       f("ISKONTO2"),         f("ISKONTO3"),         f("KDV_ORANI"),
        f("MIKTAR"),         f("DEPO_MIKTARI"),     f("YOLDAKI_MIKTAR"),   f("DOVIZ_KURU"),
        i("DURUM"),          i("KAMPANYA"),         i("STOK_VAR"),         i("MIN_SIPARIS"),
        {QStringLiteral("SON_GIRIS_TARIHI"), FieldType::Date, 0},
    };
}

// Hands the NUL-terminated C string to appendText as a byte view, with no QString conversion.
void text(DataTable &t, const char *utf8)
{
    t.appendText(QByteArrayView(utf8));
}

// Prices are kept in kuruş so every value has at most two decimals, as the shop's do.
double money(qint64 kurus)
{
    return double(kurus) / 100.0;
}

} // namespace

DataTable makeStockTable(int rows)
{
    // reserve(rows) sizes the storage up front, and the squeeze() at the end drops what is left
    // over.
    DataTable t(stockColumns());
    t.reserve(rows);
    Rng rng(0x5eed1234abcdULL);
    char buf[64];
    const std::array<int, 6> discounts = {0, 5, 10, 15, 20, 25};
    const std::array<int, 4> vat = {20, 20, 10, 1};
    const std::array<int, 4> minOrder = {1, 1, 2, 10};
    for (int r = 0; r < rows; ++r) {
        const int stockNo = 10000 + r;
        t.appendInt(stockNo);
        // Stock numbers start at 10000, so row 0 gets "STK-010000".
        std::snprintf(buf, sizeof buf, "STK-%06d", stockNo);
        text(t, buf);
        if (rng.chance(10))
            text(t, "");
        else {
            // Three fixed digits and ten drawn ones make 13 characters, the width of BARKOD; the
            // modulo keeps the draw to ten digits.
            std::snprintf(buf, sizeof buf, "869%010llu", (unsigned long long)(rng.next() % 10000000000ULL));
            text(t, buf);
        }
        text(t, rng.pick(partNames));
        text(t, rng.pick(brands));
        text(t, rng.pick(makes));
        text(t, rng.pick(models));
        std::snprintf(buf, sizeof buf, "%08d", rng.below(100000000));
        text(t, buf);
        if (rng.chance(35)) {
            std::snprintf(buf, sizeof buf, "%d%c0 %03d %03d %c", 1 + rng.below(9), 'A' + rng.below(26),
                          rng.below(1000), rng.below(1000), 'A' + rng.below(26));
            text(t, buf);
        } else
            text(t, "");
        if (rng.chance(15)) {
            std::snprintf(buf, sizeof buf, "%010d", rng.below(1000000000));
            text(t, buf);
        } else
            text(t, "");
        std::snprintf(buf, sizeof buf, "0 986 %03d %03d", rng.below(1000), rng.below(1000));
        text(t, buf);
        text(t, rng.pick(units));
        const int group = rng.below(int(groups.size()));
        text(t, groups[size_t(group)]);
        // The subgroup is the group's own index or the next one, wrapping around: group 7 gives
        // subgroup 7 or 0.
        text(t, subGroups[size_t((group + rng.below(2)) % int(subGroups.size()))]);
        // A letter from A to H and two zero-padded numbers give at most 7 characters, e.g.
        // "C-07-03", within the width of 10.
        std::snprintf(buf, sizeof buf, "%c-%02d-%02d", 'A' + rng.below(8), rng.below(40), rng.below(10));
        text(t, buf);
        text(t, rng.pick(origins));
        // 40% of rows get null. Half of the rest get an empty string and the other half a note, so
        // 30% each.
        if (rng.chance(40))
            t.appendNull();
        else if (rng.chance(50))
            text(t, "");
        else
            text(t, rng.pick(notes));
        text(t, rng.pick(stores));
        text(t, rng.pick(engines));
        // Start years run from 2005 to 2019 and spans from 2 to 9 years, so the text, e.g.
        // "2010-2014", stays at 9 characters.
        const int from = 2005 + rng.below(15);
        std::snprintf(buf, sizeof buf, "%d-%d", from, from + 2 + rng.below(8));
        text(t, buf);
        text(t, rng.pick(currencies));
        text(t, rng.pick(suppliers));
        std::snprintf(buf, sizeof buf, "MG-%05d", rng.below(20000));
        text(t, buf);

        // list is 1000 to 2,500,999 kuruş, i.e. 10.00 to 25,009.99. Integer division truncates
        // each derived price to whole kuruş: list 123457 with d1 15 gives 123457 × 85 / 100 =
        // 104938, so 1049.38.
        const qint64 list = 1000 + qint64(rng.below(2500000));
        // d2 is drawn in 30% of rows, and then only from 0, 5 or 10.
        const int d1 = discounts[size_t(rng.below(6))], d2 = rng.chance(30) ? discounts[size_t(rng.below(3))] : 0;
        const qint64 sale = list * (100 - d1) / 100;
        t.appendDouble(money(list));
        t.appendDouble(money(sale));
        // The purchase price is 55% to 74% of the list price.
        t.appendDouble(money(list * (55 + rng.below(20)) / 100));
        // In 5% of rows the net price is null; otherwise it is the sale price less d2.
        if (rng.chance(5))
            t.appendNull();
        else
            t.appendDouble(money(sale * (100 - d2) / 100));
        t.appendDouble(d1);
        t.appendDouble(d2);
        t.appendDouble(rng.chance(5) ? 2.5 : 0);
        t.appendDouble(vat[size_t(rng.below(4))]);
        t.appendDouble(rng.below(500));
        t.appendDouble(rng.below(2000));
        t.appendDouble(rng.chance(20) ? rng.below(100) : 0);
        // 34.0 plus a draw of 0 to 19999 in ten-thousandths gives 34.0000 to 35.9999.
        t.appendDouble(34.0 + rng.below(20000) / 10000.0);

        t.appendInt(rng.below(7));
        t.appendInt(rng.chance(10) ? 1 : 0);
        t.appendInt(rng.chance(80) ? 1 : 0);
        t.appendInt(minOrder[size_t(rng.below(4))]);
        t.appendDouble(44927.0 + rng.below(700)); // a day in 2023-2024, as day count
        t.endRow();
    }
    t.squeeze();
    return t;
}

} // namespace bench
