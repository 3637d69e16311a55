#include "datasethelpers.h"

#include "numberpattern.h"

#include <QLocale>

#include <cmath>

void OndalikBicimle(DataTable &table)
{
    for (int c = 0; c < table.columnCount(); ++c)
        if (table.columnDef(c).type == FieldType::Float)
            table.setDisplayFormat(c, QStringLiteral("#,###,##0.00"));
}

bool DoluMu(const DataTable &table)
{
    return table.columnCount() > 0 && table.rowCount() > 0;
}

bool SeciliVarMi(DataTable &table)
{
    if (!DoluMu(table))
        return false;
    table.First();
    while (!table.Eof()) {
        if (table.FieldByName(u"SEC").AsInteger() == 1)
            return true;
        table.Next();
    }
    return false;
}

double Yuvarla(double value)
{
    // Away from a half kuruş, rounding the binary value gives the same figure as rounding
    // the decimal one, without the text round trip (totals of thousands of lines use this).
    // k / 100 is the double nearest to the decimal "k/100", as reading the text back gives.
    const double kurus = value * 100;
    if (std::fabs(kurus) < 1e9) {
        const double kesir = std::fabs(kurus - std::trunc(kurus));
        if (std::fabs(kesir - 0.5) > 1e-6)
            return std::round(kurus) / 100 + 0.0; // no negative zero
    }
    const QLocale locale;
    QString text = FormatFloat(u"#,###,##.00", value, locale);
    text.remove(locale.groupSeparator());
    double result = 0;
    ParseFloat(text, result, locale);
    return result;
}
