// The hardware address of a LAN adapter, as NetBIOS reports it.

#include "winsys.h"

#include <windows.h>
#include <nb30.h>

#include <cstring>

namespace winsys {

std::vector<int> netbiosAdapters()
{
    LANA_ENUM adapters{};
    NCB ncb{};
    ncb.ncb_command = NCBENUM;
    ncb.ncb_buffer = reinterpret_cast<UCHAR *>(&adapters);
    ncb.ncb_length = sizeof adapters;
    std::vector<int> numbers;
    if (Netbios(&ncb) != NRC_GOODRET)
        return numbers;
    for (int i = 0; i < adapters.length && i < MAX_LANA; ++i)
        numbers.push_back(adapters.lana[i]);
    return numbers;
}

AdapterStatus netbiosStatus(int adapter)
{
    NCB reset{};
    reset.ncb_command = NCBRESET;
    reset.ncb_lana_num = UCHAR(adapter);
    Netbios(&reset);

    // ADAPTER_STATUS alone (60 bytes): a too-small buffer still carries the address (6).
    ADAPTER_STATUS status{};
    NCB ncb{};
    ncb.ncb_command = NCBASTAT;
    ncb.ncb_lana_num = UCHAR(adapter);
    std::memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ);
    ncb.ncb_buffer = reinterpret_cast<UCHAR *>(&status);
    ncb.ncb_length = sizeof status;
    AdapterStatus answer;
    answer.result = Netbios(&ncb);
    std::memcpy(answer.address.data(), status.adapter_address, answer.address.size());
    return answer;
}

} // namespace winsys
