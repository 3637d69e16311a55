// One WQL query through COM, each answer object taken as its MOF text.

#include "winsys.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <objbase.h>
#include <wbemidl.h>

namespace winsys {

namespace {

template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;
    ~ComPtr()
    {
        if (m_p)
            m_p->Release();
    }
    T *operator->() const { return m_p; }
    T *get() const { return m_p; }
    T **out() { return &m_p; }

private:
    T *m_p = nullptr;
};

class Bstr
{
public:
    explicit Bstr(const wchar_t *text) : m_b(SysAllocString(text)) {}
    Bstr() = default;
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    ~Bstr() { SysFreeString(m_b); }
    BSTR get() const { return m_b; }
    BSTR *out() { return &m_b; }

private:
    BSTR m_b = nullptr;
};

// COM for this thread during one query. A thread the toolkit already set up in another
// apartment keeps it, and is not uninitialised here.
class ComScope
{
public:
    ComScope()
    {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        m_owned = SUCCEEDED(hr);
        m_usable = m_owned || hr == RPC_E_CHANGED_MODE;
    }
    ~ComScope()
    {
        if (m_owned)
            CoUninitialize();
    }
    bool usable() const { return m_usable; }

private:
    bool m_owned = false;
    bool m_usable = false;
};

// A stuck WMI service must not hold the caller for ever.
constexpr long nextTimeoutMs = 10000;

} // namespace

std::optional<std::wstring> wmiQuery(const wchar_t *nameSpace, const wchar_t *query)
{
    const ComScope com;
    if (!com.usable())
        return std::nullopt;
    ComPtr<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                reinterpret_cast<void **>(locator.out()))))
        return std::nullopt;
    ComPtr<IWbemServices> services;
    const Bstr where(nameSpace);
    if (FAILED(locator->ConnectServer(where.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      services.out())))
        return std::nullopt;
    // The process's default security may not be set up for WMI; this proxy gets its own.
    if (FAILED(CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                 RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                 EOAC_NONE)))
        return std::nullopt;
    ComPtr<IEnumWbemClassObject> answer;
    const Bstr language(L"WQL");
    const Bstr text(query);
    if (FAILED(services->ExecQuery(language.get(), text.get(),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   answer.out())))
        return std::nullopt;
    std::wstring objects;
    for (;;) {
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        const HRESULT hr = answer->Next(nextTimeoutMs, 1, object.out(), &returned);
        // A timeout is a success code too, but the answer is not whole.
        if (hr == WBEM_S_TIMEDOUT || FAILED(hr))
            return std::nullopt;
        if (hr == WBEM_S_FALSE || returned == 0)
            break;
        Bstr mof;
        if (FAILED(object->GetObjectText(0, mof.out())) || !mof.get())
            return std::nullopt;
        objects.append(mof.get(), SysStringLen(mof.get()));
    }
    return objects;
}

} // namespace winsys
