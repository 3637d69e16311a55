#pragma once

// The list grid's table view. With its rows in groups it paints each group's band across
// the whole row (the cells under it are empty), and opens or closes the group on a click on
// the band, or with the band current on Enter (either way), Right (open) and Left (close).
// Without rows it may show a hint of what to do.

#include <QTableView>

class GridGroups;

class GridView : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

    void setGroups(GridGroups *groups) { m_groups = groups; }
    // Drawn in the middle of the grid while it has no rows (and told to screen readers);
    // empty for none.
    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isBand(int row) const;

    GridGroups *m_groups = nullptr;
    QString m_emptyText;
};
