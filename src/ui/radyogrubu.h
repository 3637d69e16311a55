#pragma once

// A framed group of radio buttons whose entries carry an integer id: the server's lists of
// delivery and cargo types. At most one entry is chosen; none after filling.

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

class RadyoGrubu : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadyoGrubu(const QString &baslik, QWidget *parent = nullptr);

    void clear();
    void addItem(const QString &text, int id);
    int count() const { return int(m_dugmeler.size()); }

    // The chosen entry's index, -1 when none is chosen.
    int itemIndex() const;
    void setItemIndex(int index); // -1 clears the choice
    int itemId(int index) const;
    QString itemText(int index) const;
    QRadioButton *button(int index) const { return m_dugmeler.value(index); }

signals:
    // The user chose another entry.
    void itemClicked(int index);

private:
    QButtonGroup *m_grup;
    QVBoxLayout *m_duzen;
    QList<QRadioButton *> m_dugmeler;
    QList<int> m_idler;
    QStringList m_metinler;
    int m_secili = -1;
};
