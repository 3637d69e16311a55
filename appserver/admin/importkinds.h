#pragma once

// The kinds of ERP export the import reads: for each, the table it writes, the ERP's key,
// and its fields with their default column names (a file's header, or a mapping file,
// says which column holds which field).

#include <QList>
#include <QString>

namespace imports {

enum class FieldType {
    Text,    // up to maxLength characters
    Amount,  // a number >= 0 (a price, a quantity)
    Percent, // 0 to 100
    VatRate, // one of the rates allowed
    Whole,   // a whole number from minimum to maximum
    Flag,    // 1/0, evet/hayır, yes/no, true/false, E/H
    Reference, // the ERP code of a row of another kind, stored as its number
    Date,      // dd.mm.yyyy or yyyy-mm-dd (a time may follow), or a workbook's date: a day count
};

struct FieldSpec
{
    const char *name;    // the default column name, and the column it goes to
    FieldType type;
    bool required = false; // the file must have the column, every row a value
    int maxLength = 100;   // Text
    int minimum = 0, maximum = 0; // Whole
    const char *whenEmpty = nullptr; // what an empty cell stands for; null: the type's empty value
                                     // ('' for text, 0 for numbers and dates, NULL for Whole)
    const char *emptyFrom = nullptr; // an empty cell takes the value of this field of the row
    const char *column = nullptr; // the table's column when it differs from name
    // Reference: the table, its code column and its number column.
    const char *refTable = nullptr, *refCode = nullptr, *refNumber = nullptr;

    QString columnName() const { return QLatin1StringView(column ? column : name); }
};

struct KindSpec
{
    const char *name;        // as the command line spells it
    const char *description; // for --help and the docs
    const char *table;
    const char *numberColumn; // the table's own number
    const char *keyField;     // the ERP's key among fields
    const char *activeColumn; // what a full file clears for rows it no longer lists; null: none
    QList<FieldSpec> fields;
    bool searchText = false; // stocks: their search text follows their fields
    bool userPassword = false; // users: a new one gets no password until one is set
    // Run after the rows are written, in the same transaction: what follows from them.
    QStringList afterApply = {};
};

// The kinds a table file upserts row by row (order states and pictures are read differently).
const QList<KindSpec> &tableKinds();
const KindSpec *tableKind(const QString &name);
// Invoices and collections: a row per document line, the document's own fields repeated on
// each; fields of the lines are listed in lineFields, the lines' table in lineTable (its
// column numberColumn refers to the document).
struct DocumentSpec
{
    KindSpec header;        // the document's table, key and fields (those of the lines too)
    const char *lineTable;
    QStringList lineFields; // which of header.fields belong to a line
    const char *totalField; // a field holding the document's total, checked against its lines; null: none
};
const QList<DocumentSpec> &documentKinds();
// The ERP's open orders (those not sent from a client), a row per line with what is still
// to deliver; a full file closes the ERP's orders it no longer lists.
const DocumentSpec &balancesKind();
const DocumentSpec *documentKind(const QString &name);

// Card payments through the virtual POS with the bank's receipt as a PDF file.
const KindSpec &receiptsKind();

// Each order's state coming back from the ERP, a row per order or per order line.
const KindSpec &orderStatesKind();
// Stock pictures: a folder of images named by stock code.
const KindSpec &picturesKind();
// Every kind's name, in the order a new database is best filled.
QStringList kindNames();

// The VAT rates a stock may carry.
const QList<double> &vatRates();

} // namespace imports
