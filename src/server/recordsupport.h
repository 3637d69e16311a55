#pragma once

// The machinery shared by every transfer record. A record is declared once, as a list of
// fields in storage order; the list expands into the private F-fields with their defaults,
// the accessors and setters, and a field visitor that drives the wire form.

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// A date held as a day count since 30 December 1899, the fraction being the time of day.
using TDate = double;

// An ordered list that owns its elements. Copies are deep, so a record holding a list
// stays a plain value.
template <class T>
class RecordList
{
public:
    RecordList() = default;
    RecordList(const RecordList &other) { *this = other; }
    RecordList(RecordList &&) noexcept = default;
    RecordList &operator=(RecordList &&) noexcept = default;
    RecordList &operator=(const RecordList &other)
    {
        if (this != &other) {
            std::vector<std::unique_ptr<T>> copy;
            copy.reserve(other.m_items.size());
            for (const auto &item : other.m_items)
                copy.push_back(std::make_unique<T>(*item));
            m_items = std::move(copy);
        }
        return *this;
    }

    using value_type = T;
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    T *operator[](int i) const { return m_items.at(size_t(i)).get(); }
    T *Add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    T *Add() { return Add(std::make_unique<T>()); }
    void Clear() { m_items.clear(); }
    bool operator==(const RecordList &other) const
    {
        if (m_items.size() != other.m_items.size())
            return false;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (!(*m_items[i] == *other.m_items[i]))
                return false;
        return true;
    }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

template <class T>
struct IsRecordList : std::false_type {};
template <class T>
struct IsRecordList<RecordList<T>> : std::true_type {};

#define TRELVAN_RECORD_FIELD(Type, Name, Default) Type F##Name = Default;
#define TRELVAN_RECORD_ACCESSOR(Type, Name, Default)                                              \
    const Type &Name() const { return F##Name; }                                                  \
    void Set##Name(const Type &value) { F##Name = value; }
#define TRELVAN_RECORD_VISIT(Type, Name, Default) visitor(u"F" #Name, F##Name);

// Declares record class Class of unit Unit with the fields FIELDS(X), X(type, name, default).
#define TRELVAN_DECLARE_RECORD(Class, Unit, FIELDS)                                               \
    class Class                                                                                   \
    {                                                                                             \
    public:                                                                                       \
        static constexpr char16_t unitName[] = u"" #Unit;                                         \
        static constexpr char16_t className[] = u"" #Class;                                       \
        static QString typeName() { return QStringLiteral(#Unit "." #Class); }                    \
        FIELDS(TRELVAN_RECORD_ACCESSOR)                                                           \
        /* Visits every field in storage order as visitor(name with F prefix, field). */          \
        template <class V>                                                                        \
        void forEachField(V &&visitor)                                                            \
        {                                                                                         \
            FIELDS(TRELVAN_RECORD_VISIT)                                                          \
        }                                                                                         \
        template <class V>                                                                        \
        void forEachField(V &&visitor) const                                                      \
        {                                                                                         \
            FIELDS(TRELVAN_RECORD_VISIT)                                                          \
        }                                                                                         \
        bool operator==(const Class &) const = default;                                           \
        TRELVAN_RECORD_EXTRA_##Class                                                              \
    private:                                                                                      \
        FIELDS(TRELVAN_RECORD_FIELD)                                                              \
    };

// Kopyala copies every field of the source over this record; the source must not be null.
#define TRELVAN_WITH_KOPYALA(Class)                                                               \
    void Kopyala(const Class *source) { *this = *source; }                                        \
    void Kopyala(const Class &source) { *this = source; }

// An owning list record; on the wire it is a JSON array of its elements.
#define TRELVAN_DECLARE_RECORD_LIST(Class, Unit, Element)                                         \
    class Class : public RecordList<Element>                                                      \
    {                                                                                             \
    public:                                                                                       \
        static QString typeName() { return QStringLiteral(#Unit "." #Class); }                    \
    };
