#pragma once

// The list grid's header: the house look plus a filter button at the right end of every
// section. A press on the button asks for the filter of that column instead of sorting.

#include <QHeaderView>
#include <QSet>

class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int buttonWidth = 16;

    explicit GridHeader(QWidget *parent = nullptr);

    // Sections whose filter is active draw their button filled.
    void setFilteredSections(const QSet<int> &sections);
    QRect filterButtonRect(int logicalIndex) const; // in viewport coordinates

signals:
    void filterButtonClicked(int logicalIndex);
    void chooserRequested(const QPoint &globalPos);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QRect buttonRectIn(const QRect &section) const;
    QSet<int> m_filtered;
    int m_pressedButton = -1;
};
