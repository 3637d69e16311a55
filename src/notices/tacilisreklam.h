#pragma once

// The opening ads: one ad at a time with its title and picture, "previous" and "next"
// between 1 and the count, the position "n / count" and "Kapat". The left and right arrows
// move, any other key closes; a click on a picture with a target closes with OK, and the
// caller takes the user there (arama()). Each ad is read on a worker over the dialog's own
// connection, one read at a time: moving waits until the picture shown has come.

#include <QDialog>
#include <QImage>

#include <memory>

class BusyIndicator;
class QLabel;
class QPushButton;
class TSQLConnection;
class YakinlastirmaliResim;

class Tacilisreklam : public QDialog
{
    Q_OBJECT
public:
    // Ac: a connection of its own with bagc's parameters, and the first ad.
    explicit Tacilisreklam(const TSQLConnection &bagc, QWidget *parent = nullptr);
    ~Tacilisreklam() override;

    QLabel *Label1;     // title
    YakinlastirmaliResim *cxImage1;
    QPushButton *Button1;    // previous
    QPushButton *Button2;    // next
    BusyIndicator *mesgul;
    QLabel *Label2;     // "n / adet"
    QPushButton *Button1xxx; // "Kapat"

    int sirasi() const { return m_sirasi; }
    int adet() const { return m_adet; }
    QString arama() const { return m_arama; }
    bool yukleniyor() const { return m_yukleniyor; }

    void Button1Click();
    void Button2Click();
    // The ads changed on the server: the one shown is read again, with the count.
    void yenile();

signals:
    // An ad has been read (shown, or not when it could not be).
    void yuklendi();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void REsimGoster(int n);
    void pozisyonYaz();

    std::shared_ptr<TSQLConnection> con; // shared with a read still running when the dialog goes
    int m_adet = 0;
    int m_sirasi = 1;
    QString m_arama;
    bool m_yukleniyor = false;
    bool m_tekrar = false; // yenile() while a read ran
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
