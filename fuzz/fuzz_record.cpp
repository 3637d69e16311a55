// Records read from their JSON wire form, and picture text read with HexCoz.
// Input: byte 0 chooses the record class (or HexCoz), the rest is the text. A record that
// is read must write out and read back to an equal record and the same text; a picture
// field of an accepted record goes through HexCoz as the views would do.

#include "fuzzsupport.h"

#include "hexcoz.h"
#include "recordjson.h"
#include "records.h"

namespace {

template <class R>
void pictures(const R &record)
{
    if constexpr (requires { typename R::value_type; }) {
        for (const auto &item : record)
            pictures(*item);
    } else {
        record.forEachField([](QStringView name, const auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>) {
                if (name == u"FResim")
                    fuzz::accepted([&] { (void)HexCoz(value); });
            } else if constexpr (IsRecordList<T>::value) {
                for (const auto &item : value)
                    pictures(*item);
            }
        });
    }
}

template <class R>
void record(QByteArrayView json)
{
    std::unique_ptr<R> read;
    if (!fuzz::accepted([&] { read = recordFromJson<R>(json); }))
        return;
    fuzz::check(read != nullptr, "a record read as nothing");
    pictures(*read);
    fuzz::mustSucceed("a record read does not survive writing", [&] {
        const QByteArray once = recordToJson(*read);
        const std::unique_ptr<R> again = recordFromJson<R>(once);
        fuzz::check(*again == *read, "a record reads back different");
        fuzz::check(recordToJson(*again) == once, "a record writes differently the second time");
    });
}

void hexcoz(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    QByteArray bytes;
    if (!fuzz::accepted([&] { bytes = HexCoz(text); }))
        return;
    fuzz::check(bytes.size() == (text.size() + 1) / 2, "a picture of the wrong length");
    const qsizetype pairs = text.size() / 2;
    fuzz::check(bytes.left(pairs).toHex() == text.left(2 * pairs).toLower().toLatin1(),
                "a picture that is not its text");
    if (text.size() % 2)
        fuzz::check(QByteArray::number(quint8(bytes.back()), 16) == text.right(1).toLower().toLatin1(),
                    "an odd last digit read wrong");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::HeapBudget budget(size);
    if (size < 1)
        return 0;
    const QByteArray text = fuzz::bytesOf(data + 1, size - 1);
    int choice = data[0] % 12;
#define TV_CASE(R)                                                                                \
    if (choice-- == 0)                                                                            \
        return record<R>(text), 0;
    TRELVAN_FOR_EACH_RECORD(TV_CASE)
#undef TV_CASE
    hexcoz(text);
    return 0;
}
