#pragma once

// The list grid's header: the house look plus a filter button at the right end of every
// section. A press on the button asks for the filter of that column instead of sorting.
// A caption is never cut: a section is at least as wide as its caption beside the button,
// and one the user narrows further shows its caption elided at the end.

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
    // The narrowest the section may be laid out: its whole caption, centred clear of the
    // filter button on either side.
    int minimumSectionWidth(int logicalIndex) const;
    // The caption as the section shows it at its present width.
    QString shownCaption(int logicalIndex) const;
    // The caption's font, as the style sheet draws it.
    static QFont captionFont();
    // While the user drags a section's edge or the section itself.
    bool isUserArranging() const { return m_mouseDown; }

signals:
    void filterButtonClicked(int logicalIndex);
    void chooserRequested(const QPoint &globalPos);
    // The user has finished moving or resizing sections.
    void arrangedByUser();

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QRect buttonRectIn(const QRect &section) const;
    void paintButton(QPainter *painter, const QRect &button, bool filtered) const;
    QSet<int> m_filtered;
    void endArranging();
    int m_pressedButton = -1;
    bool m_mouseDown = false;
    bool m_arranged = false; // a section moved or resized since the press
};
