#pragma once

// Arguments from the command line and results for the terminal, by declared kind.

#include "methodcatalog.h"
#include "wirevalue.h"

// Parses one command-line argument for parameter p: numbers in C notation, Boolean as
// true/false/1/0, a record or JSON value as JSON text or @file ("null" for none). Throws
// ConversionError with a text for the user.
WireValue parseArgument(const ParamInfo &p, const QString &text);

// A table as aligned text columns, or as JSON {"columns": [...], "rows": [[...]]}.
QString formatTable(const DataTable &table, bool json);

// A method's declaration for --list: "SepetVer2(carino: Integer): data packet".
QString describeMethod(const MethodInfo &method);
