#pragma once

// The drop-down of a header's filter button: the column's distinct texts to tick, "Tamam"
// applies the ticked ones, "Temizle" removes the column's filter.

#include <QFrame>
#include <QSet>

class QListWidget;

class GridFilterPopup : public QFrame
{
    Q_OBJECT
public:
    // At most this many distinct texts are offered; a longer list is cut, sorted first.
    static constexpr int maxValues = 2000;

    GridFilterPopup(const QStringList &values, const QSet<QString> &ticked, QWidget *parent);
    QListWidget *list() const { return m_list; }
    void apply();

signals:
    void applied(const QSet<QString> &texts); // empty: no filter

private:
    QListWidget *m_list;
};
