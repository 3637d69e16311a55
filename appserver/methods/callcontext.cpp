/*
 * Gives a handler the call's arguments by position, each accessor taking from the variant the kind
 * it names. It collects the reply in a vector of one slot per declared parameter plus a last slot
 * for the result.
 */
#include "callcontext.h"

#include "database.h"

CallContext::CallContext(const AppServerConfig &config, const MethodInfo &method,
                         std::vector<WireValue> params, QString peerAddress)
    : m_config(config), m_method(method), m_params(std::move(params)),
      m_reply(method.params.size() + 1), m_peer(std::move(peerAddress))
{
}

QSqlDatabase CallContext::db() const
{
    return database::forThisThread(m_config.databasePath);
}

int CallContext::integer(int position) const
{
    // A position past the arguments makes at() throw std::out_of_range; the 64-bit value is
    // narrowed to int.
    return int(std::get<qint64>(m_params.at(size_t(position))));
}

qint64 CallContext::int64(int position) const
{
    return std::get<qint64>(m_params.at(size_t(position)));
}

double CallContext::number(int position) const
{
    const WireValue &v = m_params.at(size_t(position));
    // An integer argument is widened to double where a number is read.
    if (const auto *i = std::get_if<qint64>(&v))
        return double(*i);
    return std::get<double>(v);
}

bool CallContext::boolean(int position) const
{
    return std::get<bool>(m_params.at(size_t(position)));
}

QString CallContext::text(int position) const
{
    const WireValue &v = m_params.at(size_t(position));
    return isNull(v) ? QString() : std::get<QString>(v);
}

void CallContext::setOut(int position, WireValue value)
{
    m_reply.at(size_t(position)) = std::move(value);
}

void CallContext::setResult(WireValue value)
{
    m_reply.back() = std::move(value);
}
