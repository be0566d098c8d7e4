#include "print_server.h"

#include <cups/cups.h>

namespace pimlai {

namespace {
// Long enough for a print server on the network, short enough for a script to go on.
constexpr int kConnectTimeoutMs = 5000;
} // namespace

QString printServerName()
{
    return QString::fromLocal8Bit(cupsServer());
}

bool printServerReachable()
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
        kConnectTimeoutMs, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

} // namespace pimlai
