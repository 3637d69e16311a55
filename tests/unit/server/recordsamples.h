#pragma once

// Sample records for the record and codec tests: every field set to a value that differs
// from its default, with awkward texts and numbers.

#include "records.h"

#include <QString>
#include <QStringView>

#include <limits>
#include <memory>
#include <type_traits>

namespace samples {

inline const QString awkwardTexts[] = {
    QStringLiteral("ŞĞÜİÖÇışğüöç"),
    QStringLiteral("say \"merhaba\" \\ C:\\Depo\\"),
    QString::fromUtf8("ctl \x01\x02\x1f\x7f \n\r\t\b\f end"),
    QStringLiteral("🚗 € ünï / </script> \u2028"),
    QStringLiteral("{\"type\":\"x\",\"ref\":1}"),
};

inline const int awkwardInts[] = {
    std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -1, 123456789, 7, 0x7fff0000,
};

inline const double awkwardDoubles[] = {
    0.1, 1e-300, -1.7976931348623157e308, 123456789.125, -0.5, 1e300, 2.0 / 3.0, 45292.75,
};

template <class R>
R filled(int seed);

// Sets each visited field to a non-default value chosen by a running counter.
struct Filler
{
    int n;

    void operator()(QStringView, QString &v)
    {
        v = awkwardTexts[n % std::size(awkwardTexts)] + QString::number(n);
        ++n;
    }
    void operator()(QStringView, int &v)
    {
        v = awkwardInts[n % std::size(awkwardInts)];
        ++n;
    }
    void operator()(QStringView, bool &v)
    {
        v = true;
        ++n;
    }
    void operator()(QStringView, double &v)
    {
        v = awkwardDoubles[n % std::size(awkwardDoubles)];
        ++n;
    }
    template <class T>
    void operator()(QStringView, RecordList<T> &list)
    {
        list.Clear();
        for (int i = 0; i < 3; ++i)
            list.Add(std::make_unique<T>(filled<T>(n + 100 * (i + 1))));
        ++n;
    }
};

template <class R>
R filled(int seed)
{
    R record;
    if constexpr (requires { typename R::value_type; }) {
        using E = typename R::value_type;
        for (int i = 0; i < 3; ++i)
            record.Add(std::make_unique<E>(filled<E>(seed + 50 * i)));
    } else {
        record.forEachField(Filler{seed});
    }
    return record;
}

} // namespace samples
