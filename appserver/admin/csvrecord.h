#pragma once

// One record of the CSV files this server writes (plans, rejected rows, orders): cells
// joined by ";", quoted where they hold ";", a quote or a line break, ended by CRLF, UTF-8.

#include <QByteArray>
#include <QStringList>

QByteArray csvRecord(const QStringList &cells);
