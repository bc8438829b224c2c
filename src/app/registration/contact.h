// A manager's own Contact.
#pragma once

#include <cstdint>

struct SipManager;

// Builds the Contact if there is none yet and the manager has a local address. Does nothing for a dead id or port 0.
void SipMngUpdateContactPort(uint32_t id, uint16_t port);

// Makes the Contact of the local address alone, without a user. Its "account" parameter is kept.
void SipMngFillLocalContactByAddr(SipManager& manager);

uint16_t SipMngContactPort(const SipManager& manager);
bool SipMngHasLocalAddr(const SipManager& manager);
