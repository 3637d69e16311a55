/*
 * Writes records to the JSON form below and rebuilds them from it. Writer walks fields through
 * forEachField, numbering each record from 1 as writing reaches it and remembering its address, so
 * a second visit to the same object emits a ref. Reader checks type and members, registers each id
 * before reading that object's fields, and resolves a ref only to a finished object, handing back
 * a copy. recordToJson and recordFromJson choose list or record handling by whether the class has
 * value_type, each with a fresh Writer or Reader.
 */
#pragma once

// The JSON wire form of transfer records:
//   {"type": "unit.Class", "id": n, "fields": {"Fname": value, ...}}
// with fields in storage order; an object already written in the same message is written
// again as {"type": "unit.Class", "ref": n}. A list record is a JSON array of its elements.

#include "errors.h"
#include "recordsupport.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <memory>

namespace recordjson {

void appendString(QByteArray &out, QStringView text);
void appendNumber(QByteArray &out, double value, QStringView field);
QJsonValue parse(QByteArrayView json); // throws ConversionError

class Writer
{
public:
    template <class R>
    void writeRecord(const R &record)
    {
        // Identity is the address, not the contents: equal records at different addresses are both
        // written in full. QHash::value gives 0 for an unseen address, which is why ids start at
        // 1.
        if (const int id = m_written.value(&record); id != 0) {
            m_out += "{\"type\":";
            appendString(m_out, R::typeName());
            m_out += ",\"ref\":" + QByteArray::number(id) + '}';
            return;
        }
        const int id = m_nextId++;
        // The id is registered before the fields are written, so a nested visit to this same
        // record becomes a ref to it, which the Reader refuses because the object is not yet
        // complete.
        m_written.insert(&record, id);
        m_out += "{\"type\":";
        appendString(m_out, R::typeName());
        m_out += ",\"id\":" + QByteArray::number(id) + ",\"fields\":{";
        bool first = true;
        // Fields come out in forEachField order; the name reaches writeValue only so that a double
        // can say which field failed.
        record.forEachField([&](QStringView name, const auto &value) {
            if (!first)
                m_out += ',';
            first = false;
            appendString(m_out, name);
            m_out += ':';
            writeValue(name, value);
        });
        m_out += "}}";
    }

    template <class T>
    void writeList(const RecordList<T> &list)
    {
        m_out += '[';
        bool first = true;
        for (const auto &item : list) {
            if (!first)
                m_out += ',';
            first = false;
            writeRecord(*item);
        }
        m_out += ']';
    }

    // Only the text is reset; ids and remembered addresses remain, so a record written again after
    // take becomes a ref to an id from the earlier message.
    QByteArray take() { return std::exchange(m_out, {}); }

private:
    void writeValue(QStringView, const QString &v) { appendString(m_out, v); }
    void writeValue(QStringView, int v) { m_out += QByteArray::number(v); }
    void writeValue(QStringView, bool v) { m_out += v ? "true" : "false"; }
    void writeValue(QStringView name, double v) { appendNumber(m_out, v, name); }
    template <class T>
    void writeValue(QStringView, const RecordList<T> &list)
    {
        writeList(list);
    }

    QByteArray m_out;
    int m_nextId = 1;
    QHash<const void *, int> m_written;
};

class Reader
{
public:
    template <class R>
    std::unique_ptr<R> readRecord(const QJsonValue &value)
    {
        // A missing "type" reads as an empty string, so it fails the same way as a different class
        // name.
        if (!value.isObject())
            fail(QStringLiteral("%1 expected, found %2").arg(R::typeName(), kindName(value)));
        const QJsonObject object = value.toObject();
        const QString type = object.value(u"type").toString();
        if (type != R::typeName())
            fail(QStringLiteral("%1 expected, found type \"%2\"").arg(R::typeName(), type));

        if (object.contains(u"ref")) {
            if (object.size() != 2)
                fail(QStringLiteral("a reference holds only \"type\" and \"ref\""));
            // An unknown id yields a default Seen with a null object and fails below. The result
            // is a new copy, so two refs to one object read back as equal but separate records.
            const Seen seen = m_seen.value(idOf(object.value(u"ref")));
            if (!seen.object || seen.type != type || !seen.complete)
                fail(QStringLiteral("reference to an unknown or unfinished object"));
            return std::make_unique<R>(*static_cast<const R *>(seen.object));
        }

        auto record = std::make_unique<R>();
        int id = 0;
        // Members other than "type", "fields" and "id" are refused. A record without "id" keeps id
        // 0, is never registered and cannot be referred to.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == u"type" || it.key() == u"fields")
                continue;
            if (it.key() != u"id")
                fail(QStringLiteral("unknown member \"%1\" in %2").arg(it.key(), type));
            id = idOf(it.value());
            if (m_seen.contains(id))
                fail(QStringLiteral("object id %1 used twice").arg(id));
            // Registering before the fields are read lets a nested ref to this id be refused as
            // unfinished rather than unknown.
            m_seen.insert(id, Seen{type, record.get(), false});
        }

        // A missing "fields" leaves every field at its default; listed fields are matched by name
        // in any order, and a name the class lacks fails.
        const QJsonValue fields = object.value(u"fields");
        if (!fields.isUndefined()) {
            if (!fields.isObject())
                fail(QStringLiteral("\"fields\" of %1 is not an object").arg(type));
            const QJsonObject members = fields.toObject();
            for (auto it = members.begin(); it != members.end(); ++it) {
                bool matched = false;
                // The readValue overload is chosen by the field's C++ type, so a JSON value of the
                // wrong kind fails there with the field name; matched stops after the first field
                // with that name.
                record->forEachField([&](QStringView name, auto &field) {
                    if (!matched && name == it.key()) {
                        matched = true;
                        readValue(it.key(), it.value(), field);
                    }
                });
                if (!matched)
                    fail(QStringLiteral("%1 has no field \"%2\"").arg(type, it.key()));
            }
        }
        if (id != 0)
            m_seen[id].complete = true;
        return record;
    }

    template <class List>
    std::unique_ptr<List> readList(const QJsonValue &value)
    {
        auto list = std::make_unique<List>();
        readArray(QStringView(), value, *list);
        return list;
    }

    [[noreturn]] static void fail(const QString &why);

private:
    struct Seen
    {
        QString type;
        const void *object = nullptr;
        bool complete = false;
    };

    static QString kindName(const QJsonValue &value);
    static int idOf(const QJsonValue &value);
    [[noreturn]] static void wrongKind(const QString &field, const QJsonValue &value,
                                       const char *expected);

    void readValue(const QString &field, const QJsonValue &v, QString &out);
    void readValue(const QString &field, const QJsonValue &v, int &out);
    void readValue(const QString &field, const QJsonValue &v, bool &out);
    void readValue(const QString &field, const QJsonValue &v, double &out);
    template <class T>
    void readValue(const QString &field, const QJsonValue &v, RecordList<T> &out)
    {
        readArray(field, v, out);
    }
    template <class T>
    void readArray(QStringView field, const QJsonValue &v, RecordList<T> &out)
    {
        if (!v.isArray())
            wrongKind(field.toString(), v, "an array");
        // Elements are gathered in a local list and moved into out only at the end, so a failing
        // element, which throws, leaves out as it was; an empty array gives an empty list.
        RecordList<T> items;
        for (const QJsonValue element : v.toArray())
            items.Add(readRecord<T>(element));
        out = std::move(items);
    }

    QHash<int, Seen> m_seen;
};

} // namespace recordjson

// A record's wire form as one message (ids from 1).
template <class R>
QByteArray recordToJson(const R &record)
{
    recordjson::Writer writer;
    // A class that declares value_type is written as a bare JSON array of its elements rather than
    // a typed object.
    if constexpr (requires { typename R::value_type; })
        writer.writeList(record);
    else
        writer.writeRecord(record);
    return writer.take();
}

// Builds a record of class R from its wire form; throws ConversionError.
template <class R>
std::unique_ptr<R> recordFromJson(QByteArrayView json)
{
    recordjson::Reader reader;
    if constexpr (requires { typename R::value_type; })
        return reader.readList<R>(recordjson::parse(json));
    else
        return reader.readRecord<R>(recordjson::parse(json));
}
