#pragma once

// The "Duyurular" tab: the announcements the server publishes, one 405 px row each with its
// picture; a double click takes the user to the announcement's target. The list loads on a
// worker over a connection of its own, pictures decoded there; the model holds them.

#include <QAbstractListModel>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BusyIndicator;
class QTableView;
class TSQLConnection;

struct Duyuru
{
    QImage resim;
    QString baslik;
    QString arama;
};

class DuyuruModeli : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void doldur(std::vector<Duyuru> duyurular);
    const Duyuru &duyuru(int row) const { return m_duyurular.at(size_t(row)); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Duyuru> m_duyurular;
};

class DuyuruGorunumu : public QWidget
{
    Q_OBJECT
public:
    // bagc: the main window's; each load takes a copy of its parameters.
    DuyuruGorunumu(const TSQLConnection &bagc, BusyIndicator *busy, QWidget *parent = nullptr);
    ~DuyuruGorunumu() override;

    // DuyuruYukle: the list again from the server. A load asked for while one runs follows it.
    void yukle();
    // Where a double click on a row with a target takes the user.
    std::function<void(const QString &arama)> hedefeGit;

    QTableView *view() const { return m_view; }
    DuyuruModeli *model() const { return m_model; }

signals:
    void yuklendi(bool failed);

private:
    const TSQLConnection &m_bagc;
    BusyIndicator *m_busy;
    QTableView *m_view;
    DuyuruModeli *m_model;
    bool m_yukleniyor = false;
    bool m_tekrar = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
