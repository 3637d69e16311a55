#pragma once

// A list grid's arrangement by its user, as kept between runs: the columns in the order the
// user put them, each with the width the user dragged it to and whether the user showed or
// hid it (absent: the grid's own rule decides). Written as a small JSON text.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct GridLayoutColumn
{
    QString field;
    int width = 0;      // 0: no width of the user's
    int shown = -1;     // -1: no choice of the user's; 0 hidden; 1 shown
};

struct GridLayout
{
    QList<GridLayoutColumn> columns;
    bool isEmpty() const { return columns.isEmpty(); }
};

QString gridLayoutText(const GridLayout &layout);
// The layout in text, if it is one and names only fields of declared (each at most once,
// widths within reason); otherwise nothing, and the grid keeps its own layout.
std::optional<GridLayout> parseGridLayout(const QString &text, const QStringList &declared);

// The widths a user may give a column.
constexpr int gridLayoutMinWidth = 8;
constexpr int gridLayoutMaxWidth = 4000;
