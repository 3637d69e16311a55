#pragma once

// The strip under the list grid that shows summaries under their columns, following the
// columns as they are resized, moved or scrolled.

#include <QMap>
#include <QWidget>

class QTableView;

class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(QTableView *view, QWidget *parent = nullptr);

    // Texts by view column.
    void setTexts(const QMap<int, QString> &texts);
    // Drawn at the left where no summary is (the filter's row count).
    void setNote(const QString &note);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    QMap<int, QString> m_texts;
    QString m_note;
};
