#pragma once

// The login dialog. Stage 1 looks up the public address, stage 2 fetches what the server
// tells of this computer's ID before a login (registered, version), stage 3 sends the typed
// name and password, which the server checks; each runs on a worker, the decisions on the
// window thread in a fixed order (version, registration, the server's answer to the login,
// customer choice of a representative).
//
// Every way out other than a successful login ends the process through Platform.

#include "loginmessage.h"
#include "yapilandirma.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class BusyIndicator;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSQLConnection;
struct TSonucBilgisi;

// What the server said to the login: the session, or why not.
struct GirisCevabi
{
    login::Refusal red = login::Refusal::None;
    std::shared_ptr<TSonucBilgisi> bilgi;
};

class Tgirisform : public QDialog
{
    Q_OBJECT
public:
    // The steps the dialog hands to other windows; the main window fills them in.
    struct Adimlar
    {
        std::function<void(int version)> GuncellemeAc;            // update dialog, modal
        std::function<void(const QString &webKoku)> IstekFormuAc; // request web form, modal
        std::function<bool()> CariSecimiAc;                       // customer board; true: chosen
    };

    // bagim and Bilgim are the main window's connection and session record (not copies).
    Tgirisform(TSQLConnection &bagim, TSonucBilgisi &Bilgim, const Yapilandirma &config,
               Adimlar adimlar, QWidget *parent = nullptr);
    ~Tgirisform() override;

    const QString &idsi() const { return m_idsi; }

    // The public address lookup: the answer's body unchanged, "127.0.0.1" on any failure.
    // Blocks for at most timeoutMs; safe on a worker.
    static QString DisIpAl(const QString &service, int timeoutMs = 5000);

    // For tests: the pause between connection attempts (the real one is 500 ms).
    void setRetryPause(int ms) { m_retryPauseMs = ms; }

    QLineEdit *adi;
    QLineEdit *sifre;
    QCheckBox *benihatirla;
    QPushButton *Button1;
    QPushButton *Button2;
    BusyIndicator *RxGIFAnimator1;

signals:
    // A login attempt's stage 2 decisions have run (or it stopped early); for tests.
    void denemeBitti();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AyarYukle();
    void AyarKaydet();
    void Button1Click();
    void Button2Click();
    void Devamet(const QString &i);
    void karar();
    void girisYap();
    void girisSonucu(const std::optional<GirisCevabi> &cevap);
    void istekFormu();
    void bitir();
    bool bosAlanUyarisi(QLineEdit *field, const QString &text);
    void bosta(bool focusName);

    TSQLConnection &bagim;
    TSonucBilgisi &Bilgim;
    const Yapilandirma m_config;
    Adimlar m_adimlar;
    QString m_idsi;
    int m_retryPauseMs = 500;
    bool m_bitti = false; // the process was told to end; nothing more runs
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
