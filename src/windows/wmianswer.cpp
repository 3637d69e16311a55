/*
 * Parses MOF text into Objects with a cursor-based Reader. For each object, parseObjects expects
 * optional qualifiers, the words instance and of, a class name, and then Name = value; pairs
 * inside braces closed by a semicolon. Any deviation makes the whole answer nullopt rather than a
 * partial list. diskSerials maps each object to its SerialNumber, looked up without regard to
 * letter case.
 */
#include "wmianswer.h"

#include <algorithm>
#include <cwctype>

namespace wmi {

namespace {

// A reader over the MOF text; every step checks the end, so no input runs past it.
class Reader
{
public:
    explicit Reader(std::wstring_view text) : m_text(text) {}

    // Every reading step skips whitespace first, so blanks between tokens never matter and
    // trailing blanks after the last object count as the end.
    bool atEnd()
    {
        skipBlanks();
        return m_at >= m_text.size();
    }

    bool take(wchar_t c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool peek(wchar_t c)
    {
        skipBlanks();
        return m_at < m_text.size() && m_text[m_at] == c;
    }

    // Consumes only blanks and returns an empty string when the next character is not a letter,
    // digit or underscore; callers treat empty as a parse error.
    std::wstring word()
    {
        skipBlanks();
        const size_t start = m_at;
        while (m_at < m_text.size() && (std::iswalnum(m_text[m_at]) || m_text[m_at] == L'_'))
            ++m_at;
        return std::wstring(m_text.substr(start, m_at - start));
    }

    // [qualifiers] before a class or property: not part of the values.
    bool skipQualifiers()
    {
        // Each bracketed group is skipped by counting depth. Quoted text is ignored so that a ]
        // inside a string does not close the group, and several groups in a row are all skipped.
        while (peek(L'[')) {
            int depth = 0;
            bool inString = false;
            for (; m_at < m_text.size(); ++m_at) {
                const wchar_t c = m_text[m_at];
                if (inString) {
                    // This increment and the loop's own step together skip the backslash and the
                    // character after it, so an escaped quote does not end the string.
                    if (c == L'\\')
                        ++m_at;
                    else if (c == L'"')
                        inString = false;
                } else if (c == L'"') {
                    inString = true;
                } else if (c == L'[') {
                    ++depth;
                } else if (c == L']' && --depth == 0) {
                    ++m_at;
                    break;
                }
            }
            if (depth != 0)
                return false;
        }
        return true;
    }

    // A value up to its ';': strings (adjacent ones joined) unescaped, arrays and other
    // values as written.
    std::optional<std::wstring> value()
    {
        skipBlanks();
        std::wstring out;
        if (peek(L'"')) {
            while (peek(L'"')) {
                const auto part = quoted();
                if (!part)
                    return std::nullopt;
                out += *part;
            }
            return out;
        }
        // A non-string value is copied as written up to a ; at depth 0 outside strings, so a
        // semicolon inside an array's braces or inside a quoted element does not end it.
        int depth = 0;
        bool inString = false;
        while (m_at < m_text.size()) {
            const wchar_t c = m_text[m_at];
            if (!inString && depth == 0 && c == L';')
                break;
            if (inString) {
                // The backslash is copied here and the escaped character by the shared append
                // below, so an escaped quote neither ends the string nor is unescaped.
                if (c == L'\\' && m_at + 1 < m_text.size()) {
                    out += c;
                    ++m_at;
                } else if (c == L'"') {
                    inString = false;
                }
            } else if (c == L'"') {
                inString = true;
            } else if (c == L'{') {
                ++depth;
            } else if (c == L'}') {
                // A } with no matching { means the value ran into the object's closing brace, as
                // when its ; is missing.
                if (--depth < 0)
                    return std::nullopt;
            }
            out += m_text[m_at++];
        }
        if (inString || depth != 0)
            return std::nullopt;
        while (!out.empty() && std::iswspace(out.back()))
            out.pop_back();
        if (out.empty())
            return std::nullopt; // "Name = ;"
        return out;
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && std::iswspace(m_text[m_at]))
            ++m_at;
    }

    std::optional<std::wstring> quoted()
    {
        ++m_at; // the opening quote
        std::wstring out;
        while (m_at < m_text.size()) {
            const wchar_t c = m_text[m_at++];
            if (c == L'"')
                return out;
            if (c != L'\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                return std::nullopt;
            const wchar_t e = m_text[m_at++];
            switch (e) {
            case L'n': out += L'\n'; break;
            case L't': out += L'\t'; break;
            case L'r': out += L'\r'; break;
            case L'b': out += L'\b'; break;
            case L'f': out += L'\f'; break;
            // Reads up to four hex digits: \x41 gives A, and \x1234A gives character 0x1234
            // followed by a plain A. No digit at all is an error.
            case L'x':
            case L'X': {
                unsigned code = 0;
                int digits = 0;
                while (digits < 4 && m_at < m_text.size() && std::iswxdigit(m_text[m_at])) {
                    const wchar_t d = m_text[m_at++];
                    code = code * 16 + unsigned(std::iswdigit(d) ? d - L'0' : (std::towlower(d) - L'a' + 10));
                    ++digits;
                }
                if (digits == 0)
                    return std::nullopt;
                out += wchar_t(code);
                break;
            }
            default: out += e; // \\ \" \' and any other character as itself
            }
        }
        return std::nullopt; // no closing quote
    }

    std::wstring_view m_text;
    size_t m_at = 0;
};

} // namespace

const std::wstring *Object::value(std::wstring_view name) const
{
    // Compares each character after towlower on both sides, so serialnumber matches SerialNumber.
    // The first match in answer order wins.
    for (const auto &[key, value] : properties)
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(),
                       [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); }))
            return &value;
    return nullptr;
}

std::optional<std::vector<Object>> parseObjects(std::wstring_view text)
{
    Reader in(text);
    std::vector<Object> objects;
    while (!in.atEnd()) {
        if (!in.skipQualifiers())
            return std::nullopt;
        // Unlike property names, these two words must match exactly, letter case included.
        if (in.word() != L"instance" || in.word() != L"of")
            return std::nullopt;
        Object object;
        object.className = in.word();
        if (object.className.empty() || !in.take(L'{'))
            return std::nullopt;
        // The loop ends at the object's }, so an object with no properties is valid. At the end of
        // the text both take and word fail, so a missing } gives nullopt.
        while (!in.take(L'}')) {
            if (!in.skipQualifiers())
                return std::nullopt;
            std::wstring name = in.word();
            if (name.empty() || !in.take(L'='))
                return std::nullopt;
            auto value = in.value();
            if (!value || !in.take(L';'))
                return std::nullopt;
            object.properties.emplace_back(std::move(name), std::move(*value));
        }
        if (!in.take(L';'))
            return std::nullopt;
        objects.push_back(std::move(object));
    }
    return objects;
}

std::optional<std::vector<std::wstring>> diskSerials(std::wstring_view answer)
{
    const auto objects = parseObjects(answer);
    if (!objects)
        return std::nullopt;
    std::vector<std::wstring> serials;
    for (const Object &object : *objects) {
        const std::wstring *serial = object.value(L"SerialNumber");
        // An object without the property still gets an entry, so the n-th serial always belongs to
        // the n-th object.
        serials.push_back(serial ? *serial : std::wstring());
    }
    return serials;
}

} // namespace wmi
