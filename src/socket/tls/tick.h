// The TLS tick: at most one handshake or close step for each link and pass. It runs after the socket tick and before
// the data steps.
#pragma once

#include <cstdint>

struct ZantSocketInfo;

void ZantCheckTlsTickTask();

// The same over the connected-socket list.
void ZantCheckTlsTickTaskForConnctedSocket();

// One step of one link, whose lock the caller holds. The link may be deleted afterwards.
void ZantHndlTlsTickTask(ZantSocketInfo& link);

// With readiness by events nothing announces bytes that are decrypted already. This reads them on the listed links.
void ZantRecvTaskFrmTLS();
