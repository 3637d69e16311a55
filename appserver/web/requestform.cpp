/*
 * Builds the HTML pages of the web access request form and checks and parses what is posted back.
 * One field table drives the form page, the checks and the stored fields, so a field added there
 * shows up in all of them. Each text from the caller is escaped before it goes into a page. page
 * wraps every body in the same document, and the length limits here serve both as the browser's
 * maxlength and as the server's own check.
 */
#include "requestform.h"

#include <QUrl>

namespace {

// Used both as each single-line input's maxlength and by checkRequest, so what the browser lets
// through and what the server accepts are the same limit.
constexpr int fieldLimit = 1000;
constexpr int textLimit = 8000; // the multi-line note

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Only the title is escaped here; the body goes in as given, so callers escape what they put into
// it. Both placeholders are filled in one arg call, so a "%2" inside a title is never taken as the
// body's place.
QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\">"
                           "<title>%1</title><style>"
                           "body{font-family:Arial,sans-serif;margin:24px;color:#222}"
                           "label{display:block;margin-top:8px;font-weight:bold}"
                           "input,textarea{width:420px;padding:4px}"
                           ".hata{color:#b00;font-weight:bold}"
                           "</style></head><body><h1>%1</h1>\n%2\n</body></html>\n")
                .arg(esc(title), body))
        .toUtf8();
}

} // namespace

const QList<RequestFormField> &requestFormFields()
{
    // The order here is the order of the form's fields, of checkRequest's checks and of the stored
    // JSON keys. name serves as the HTML name and the JSON key alike; aciklama is the only
    // multi-line field.
    static const QList<RequestFormField> fields{
        {"firmaadi", "Firma Adı", true, false},
        {"yetkili", "Yetkili", true, false},
        {"adres1", "Adres", true, false},
        {"adres2", "Adres 2", false, false},
        {"ilce", "İlçe", true, false},
        {"sehir", "Şehir", true, false},
        {"telefon", "Telefon", true, false},
        {"fax", "Fax", false, false},
        {"vd", "Vergi Dairesi", false, false},
        {"vn", "Vergi No", false, false},
        {"mail", "Mail", true, false},
        {"kullaniciadi", "İstenen Kullanıcı Adı", false, false},
        {"aciklama", "Açıklama", false, true},
    };
    return fields;
}

QByteArray requestFormPage(const RequestOrigin &origin, const QMap<QString, QString> &values,
                           const QString &error)
{
    QString body;
    body += QStringLiteral("<p>Bu bilgisayar için programa giriş izni istemek üzere firma "
                           "bilgilerinizi doldurup gönderiniz.</p>\n");
    body += QStringLiteral("<p>Bilgisayar ID: <b>%1</b></p>\n").arg(esc(origin.bilgisayarId));
    if (!error.isEmpty())
        body += QStringLiteral("<p class=\"hata\">%1</p>\n").arg(esc(error));
    body +=
        QStringLiteral("<form method=\"post\" action=\"formmailgonder.aspx\" "
                       "enctype=\"application/x-www-form-urlencoded\" accept-charset=\"utf-8\">\n");
    // Carry the page address's account, user and ID into the post, where originFrom takes posted
    // values before the address's.
    body += QStringLiteral("<input type=\"hidden\" name=\"carino\" value=\"%1\">\n"
                           "<input type=\"hidden\" name=\"kullanici\" value=\"%2\">\n"
                           "<input type=\"hidden\" name=\"id\" value=\"%3\">\n")
                .arg(esc(origin.carino), esc(origin.kullanici), esc(origin.bilgisayarId));
    for (const RequestFormField &f : requestFormFields()) {
        const QString name = QString::fromLatin1(f.name);
        const QString value = esc(values.value(name));
        // Only the single-line input gets the required attribute; the one multi-line field is
        // optional, so its textarea never needs it.
        const QString required = f.required ? QStringLiteral(" required") : QString();
        body += QStringLiteral("<label for=\"%1\">%2%3</label>\n")
                    .arg(name, esc(u8(f.label)), f.required ? QStringLiteral(" *") : QString());
        // The user's escaped value is filled in by the last arg call (or in the same call as
        // required), so any "%1"-like text it holds is never substituted again.
        body += f.multiline ? QStringLiteral("<textarea id=\"%1\" name=\"%1\" rows=\"5\" "
                                             "maxlength=\"%2\">%3</textarea>\n")
                                  .arg(name)
                                  .arg(textLimit)
                                  .arg(value)
                            : QStringLiteral("<input type=\"text\" id=\"%1\" name=\"%1\" "
                                             "maxlength=\"%2\" value=\"%3\"%4>\n")
                                  .arg(name)
                                  .arg(fieldLimit)
                                  .arg(value, required);
    }
    body += QStringLiteral("<p><button type=\"submit\">Gönder</button></p>\n</form>\n"
                           "<p>* ile işaretli alanlar zorunludur.</p>");
    return page(QStringLiteral("Trelvan Otomotiv B2B Programı İstek Formu"), body);
}

QByteArray requestStoredPage(qint64 number)
{
    return page(QStringLiteral("İsteğiniz Alındı"),
                QStringLiteral("<p>İsteğiniz <b>%1</b> numarası ile kaydedildi. Bilgileriniz "
                               "incelendikten sonra sizinle iletişime geçilecektir.</p>")
                    .arg(number));
}

QByteArray messagePage(const QString &title, const QString &text)
{
    return page(title, QStringLiteral("<p>%1</p>").arg(esc(text)));
}

QString checkRequest(const QMap<QString, QString> &values)
{
    for (const RequestFormField &f : requestFormFields()) {
        // A field that was not posted reads as an empty string, so a missing required field fails
        // just like a blank one.
        const QString value = values.value(QString::fromLatin1(f.name));
        // Checked in table order, and the first problem wins. Example: a firmaadi of "   " trims
        // to empty and gives "Firma Adı boş olamaz !".
        if (f.required && value.trimmed().isEmpty())
            return QStringLiteral("%1 boş olamaz !").arg(u8(f.label));
        // The length is counted before trimming. Example: a 1001-character yetkili gives "Yetkili
        // çok uzun (en çok 1000 karakter)."
        if (value.size() > (f.multiline ? textLimit : fieldLimit))
            return QStringLiteral("%1 çok uzun (en çok %2 karakter).")
                .arg(u8(f.label))
                .arg(f.multiline ? textLimit : fieldLimit);
    }
    return {};
}

QMap<QString, QString> parseFormBody(const QByteArray &body)
{
    QMap<QString, QString> values;
    // Empty pairs, as from "a=1&&b=2" or a trailing '&', are skipped.
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        auto decode = [](QByteArray part) {
            // '+' becomes a blank before percent decoding, so an encoded plus survives:
            // "x=1+2%2B3" gives x = "1 2+3". The part is taken by value, so replace changes only
            // the copy.
            return QUrl::fromPercentEncoding(part.replace('+', ' '));
        };
        // A pair without '=' gets a null value; a name seen again replaces its earlier value,
        // since QMap::insert overwrites.
        values.insert(decode(eq < 0 ? pair : pair.left(eq)),
                      eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return values;
}
