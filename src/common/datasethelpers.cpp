#include "datasethelpers.h"

#include "numberpattern.h"

#include <QLocale>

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
    const QLocale locale;
    QString text = FormatFloat(u"#,###,##.00", value, locale);
    text.remove(locale.groupSeparator());
    double result = 0;
    ParseFloat(text, result, locale);
    return result;
}
