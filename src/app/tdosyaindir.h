#pragma once

// The update dialog: downloads the new setup program while the window stays alive, checks
// it against the SHA-256 the server publishes beside it (<address>.sha256) and against its
// declared length, saves it in the local application-data folder under a temporary name
// renamed when whole, starts it with "/silent" and ends the client. A failed download (no
// answer, a time-out, a broken or short transfer, an HTTP failure status, no digest or one
// that does not match, a reply past 1 GiB as it arrives or inflated) is reported and the
// client ends all the same; a failure is never saved or started, and a failed start is said.

#include <QDialog>
#include <QUrl>

class QLabel;
class QProgressBar;
class QNetworkReply;

class Tdosyaindir : public QDialog
{
    Q_OBJECT
public:
    // requiredVersion: the version the server asks for; address: the setup program's URL.
    Tdosyaindir(QWidget *owner, int requiredVersion, const QUrl &address, int ownVersion = 8);

    QString noticeText() const;
    QString progressText() const;
    int progressMaximum() const;
    int progressValue() const;
    bool started() const { return basladi; }
    QString targetFile() const; // local application data + "/TrelvanOtoSetup.exe"

    // The progress step, as the download reports it.
    void ilerleme(qint64 read, qint64 total);
    // The download itself; normally run on the first activation.
    void indir();

    // "Bilgi: %50,00  İndirilen: 1,00/2,00 Mb" for the current locale.
    static QString progressTextFor(qint64 read, qint64 total);

protected:
    bool event(QEvent *event) override;

private:
    QLabel *sLabel1;
    QLabel *bilgi;
    QProgressBar *ProgressBar1;
    QUrl m_address;
    bool basladi = false;
};
