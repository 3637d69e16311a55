/*
 * Builds a fixed form with one row per caption: a bold caption label over a selectable plain-text
 * value label. It keeps the caption and value pairs in that same order. Doldur fills the values by
 * position from one table row, and deger reads a value back by its caption. The caption list and
 * the value list in Doldur must therefore keep the same length and order.
 */
#include "carikarti.h"

#include "datatable.h"
#include "numberpattern.h"

#include <QFormLayout>
#include <QLabel>

namespace {

const QString bakiyeBasligi = QStringLiteral("Bakiye:");

const QStringList basliklar = {
    QStringLiteral("CariKod:"),   QStringLiteral("Cari Adı:"),   QStringLiteral("Yetkili:"),
    QStringLiteral("Özel Kod:"),  QStringLiteral("Ana Grup:"),   QStringLiteral("Alt Grup:"),
    QStringLiteral("Adres:"),     QStringLiteral("Vergi D.:"),   QStringLiteral("Telefon:"),
    QStringLiteral("Fax:"),       QStringLiteral("Gsm:"),        QStringLiteral("E-mail:"),
    QStringLiteral("İndirim %:"), QStringLiteral("Vade (Gün):"), bakiyeBasligi,
};

} // namespace

CariKarti::CariKarti(QWidget *parent) : QGroupBox(QStringLiteral("Cari Bilgileri"), parent)
{
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    for (const QString &baslik : basliklar) {
        auto *deger = new QLabel(this);
        deger->setWordWrap(true);
        deger->setTextFormat(Qt::PlainText);
        deger->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Only the balance is right-aligned, and it is picked by its caption text.
        if (baslik == bakiyeBasligi)
            deger->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto *etiket = new QLabel(baslik, this);
        QFont kalin = etiket->font();
        kalin.setBold(true);
        etiket->setFont(kalin);
        form->addRow(etiket, deger);
        m_satirlar.append({baslik, deger});
    }
}

void CariKarti::Doldur(const DataTable &table, int row)
{
    // A row out of range, such as -1 when nothing is focused, blanks every field and shows a zero
    // balance without reading the table.
    const bool satirVar = row >= 0 && row < table.rowCount();
    const auto alan = [&](const char *name) {
        const int c = table.indexOf(QString::fromLatin1(name));
        return c < 0 || !satirVar ? QString() : table.toString(row, c);
    };
    const int bakiye = table.indexOf(u"TLBAKIYE");
    const double tutar = bakiye < 0 || !satirVar ? 0.0 : table.toDouble(row, bakiye);
    const QString slash = QStringLiteral("/");
    const QString nl = QStringLiteral("\n");
    // Joined entries keep their separators even when the parts are empty, so an empty address
    // still shows two blank lines and a lone "/".
    const QStringList degerler = {
        alan("CARIKOD"),
        alan("CARIADI"),
        alan("YETKILI"),
        alan("OZELKOD"),
        alan("ANAGRUP"),
        alan("ALTGRUP"),
        alan("ADRES1") + nl + alan("ADRES2") + nl + alan("ILCE") + slash + alan("IL"),
        alan("VERGIDAIRESI") + slash + alan("VERGINO"),
        alan("TEL1") + nl + alan("TEL2"),
        alan("FAX1") + nl + alan("FAX2"),
        alan("GSM"),
        alan("EMAIL"),
        alan("INDIRIM"),
        alan("VADE"),
        FormatFloat(u"#,###,##0.00", tutar) + u' ' + alan("DURUM"),
    };
    // The values go by index: entry i of degerler goes under caption i.
    for (int i = 0; i < m_satirlar.size(); ++i)
        m_satirlar[i].deger->setText(degerler.at(i));
}

QString CariKarti::deger(const QString &baslik) const
{
    // Matches the exact caption, colon included, and the first match wins.
    for (const Satir &s : m_satirlar) {
        if (s.baslik == baslik)
            return s.deger->text();
    }
    return {};
}
