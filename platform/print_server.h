#pragma once

#include <QString>

namespace pimlai {

// The CUPS server this program prints through: a host name or the path of a local socket, as
// CUPS itself chooses it (CUPS_SERVER, client.conf, the local scheduler).
QString printServerName();
// True when the print server answers a connection; a queue it does not list may then really be
// missing, rather than only out of reach.
bool printServerReachable();

} // namespace pimlai
