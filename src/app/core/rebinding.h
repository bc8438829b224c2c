// Moving the library to new local addresses, and trying again each second while a port cannot be bound.
#pragma once

// The handler of HostMsgId::PortRebind.
void SipRetryToBindLocalAddr();
void SipMngStopPortRetryTmr();
