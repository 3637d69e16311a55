// Computer, user and host names and the host's addresses.

#include "winsys.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <lmcons.h>

namespace winsys {

std::optional<std::wstring> computerName()
{
    // The buffer is well beyond MAX_COMPUTERNAME_LENGTH. On success size holds the characters
    // written, without the terminator.
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 256] = {};
    DWORD size = DWORD(std::size(name));
    if (!GetComputerNameW(name, &size))
        return std::nullopt;
    return std::wstring(name, size);
}

std::optional<std::wstring> userName()
{
    wchar_t name[UNLEN + 1] = {};
    DWORD size = DWORD(std::size(name));
    // A zero size is rejected here so that size - 1 below cannot wrap around.
    if (!GetUserNameW(name, &size) || size == 0)
        return std::nullopt;
    return std::wstring(name, size - 1); // size counts the terminator
}

namespace {

// Winsock started for one call and released after it, whatever happens.
struct Winsock
{
    bool started = false;
    Winsock()
    {
        WSADATA data;
        // Asks for version 2.2. A failed start leaves started false, so the destructor makes no
        // unmatched WSACleanup call.
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~Winsock()
    {
        if (started)
            WSACleanup();
    }
};

} // namespace

std::optional<std::wstring> localHostName()
{
    const Winsock winsock;
    if (!winsock.started)
        return std::nullopt;
    char name[256] = {};
    // One byte is held back so the name stays terminated even when gethostname fills the buffer.
    if (gethostname(name, int(sizeof name - 1)) != 0)
        return std::nullopt;
    // This first call only measures the name. With length -1 the count includes the terminator, so
    // 1 or less means an empty name or a failed conversion.
    const int chars = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (chars <= 1)
        return std::nullopt;
    std::wstring wide(size_t(chars), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), chars);
    wide.resize(size_t(chars - 1));
    return wide;
}

std::vector<std::wstring> resolveIPv4(const std::wstring &hostName)
{
    std::vector<std::wstring> addresses;
    const Winsock winsock;
    if (!winsock.started)
        return addresses;
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    ADDRINFOW *found = nullptr;
    if (GetAddrInfoW(hostName.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const ADDRINFOW *a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET)
            continue;
        wchar_t text[INET_ADDRSTRLEN] = {};
        const auto *in = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
        if (InetNtopW(AF_INET, &in->sin_addr, text, INET_ADDRSTRLEN))
            addresses.emplace_back(text);
    }
    // Reached only after a successful lookup; the early return above has no list to free.
    FreeAddrInfoW(found);
    return addresses;
}

} // namespace winsys
