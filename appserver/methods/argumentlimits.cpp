/*
 * Checks the text arguments of a remote call against length limits before its handler runs,
 * throwing RemoteError at the first one too long. Record and JSON texts have one size cap; other
 * texts get a limit chosen by method and argument name, and for the two mail methods every text is
 * also summed in UTF-8 bytes against a whole-mail cap.
 */
#include "argumentlimits.h"

#include "errors.h"
#include "maillimits.h"

#include <cstring>

namespace {

constexpr qsizetype searchChars = 100;
constexpr qsizetype fieldChars = mailFieldChars; // as the request form's fields
constexpr qsizetype noteChars = 8000;  // as the request form's note
constexpr qsizetype recordBytes = 64 * 1024;
constexpr qsizetype echoChars = 100 * 1024;

bool named(const ParamInfo &p, const char *name)
{
    return std::strcmp(p.name, name) == 0;
}

bool isMail(const MethodInfo &method)
{
    return method.id == int(MethodId::MailGonserCari) ||
           method.id == int(MethodId::MailGonserCariNormal);
}

// The order decides: the echo methods come first, so an argument named s of EchoString gets
// echoChars, not searchChars; any argument not named falls to fieldChars.
qsizetype charLimit(const MethodInfo &method, const ParamInfo &p)
{
    if (method.id == int(MethodId::EchoString) || method.id == int(MethodId::ReverseString))
        return echoChars;
    if (named(p, "kod") || named(p, "aranan") || named(p, "s"))
        return searchChars;
    if (isMail(method) && named(p, "konu"))
        return mailTextChars; // and the whole mail to mailBytes below
    if (named(p, "_aciklama") || named(p, "aciklamam"))
        return noteChars;
    return fieldChars;
}

[[noreturn]] void refuse(const MethodInfo &method, const ParamInfo &p, const QString &what)
{
    throw RemoteError(QStringLiteral("%1: the argument %2 is too long (%3)")
                          .arg(method.text(), QLatin1StringView(p.name), what));
}

} // namespace

void checkArgumentSizes(const MethodInfo &method, const std::vector<WireValue> &params)
{
    qsizetype mailTotal = 0;
    // Only positions both sent and declared are checked; surplus values are not, and non-text
    // values are skipped.
    for (size_t i = 0; i < params.size() && i < method.params.size(); ++i) {
        const ParamInfo &p = method.params[i];
        const auto *text = std::get_if<QString>(&params[i]);
        if (!text)
            continue;
        // Record and JSON texts skip the name-based limits and are not added to the mail total.
        if (p.kind == WireKind::Record || p.kind == WireKind::JsonValue) {
            if (text->size() > recordBytes)
                refuse(method, p, QStringLiteral("%1 characters; at most %2").arg(text->size()).arg(recordBytes));
            continue;
        }
        const qsizetype limit = charLimit(method, p);
        if (text->size() > limit)
            refuse(method, p, QStringLiteral("%1 characters; at most %2").arg(text->size()).arg(limit));
        if (isMail(method))
            mailTotal += text->toUtf8().size();
    }
    if (mailTotal > mailBytes)
        throw RemoteError(QStringLiteral("%1: the mail is too long (%2 bytes; at most %3)")
                              .arg(method.text())
                              .arg(mailTotal)
                              .arg(mailBytes));
}
