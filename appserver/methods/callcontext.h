#pragma once

// One call as a method handler sees it: typed access to the arguments by position, the
// reply's out-parameters and result, who called, and this thread's database.

#include "appserverconfig.h"
#include "methodcatalog.h"
#include "recordjson.h"
#include "wirevalue.h"

#include <QSqlDatabase>

#include <memory>
#include <vector>

class CallContext
{
public:
    CallContext(const AppServerConfig &config, const MethodInfo &method,
                std::vector<WireValue> params, QString peerAddress);

    const AppServerConfig &config() const { return m_config; }
    const MethodInfo &method() const { return m_method; }
    const QString &peerAddress() const { return m_peer; }
    // The arguments as they arrived, for handlers that hand a call on to another.
    const std::vector<WireValue> &params() const { return m_params; }
    QSqlDatabase db() const;

    // Arguments; the kinds were checked against the catalogue when the call was read.
    int integer(int position) const;
    qint64 int64(int position) const;
    double number(int position) const;
    bool boolean(int position) const;
    QString text(int position) const;
    // A record argument, or null when the caller sent null; throws ConversionError.
    template <class R>
    std::unique_ptr<R> record(int position) const
    {
        const WireValue &v = m_params.at(size_t(position));
        if (isNull(v))
            return nullptr;
        return recordFromJson<R>(std::get<QString>(v).toUtf8());
    }

    void setOut(int position, WireValue value);
    void setResult(WireValue value);
    template <class R>
    void setRecordResult(const R *record)
    {
        setResult(record ? WireValue(QString::fromUtf8(recordToJson(*record))) : WireValue());
    }
    // One value per declared parameter, then the result.
    const std::vector<WireValue> &replyValues() const { return m_reply; }

private:
    const AppServerConfig &m_config;
    const MethodInfo &m_method;
    std::vector<WireValue> m_params;
    std::vector<WireValue> m_reply;
    QString m_peer;
};
