// Our Contact and identity, made from the manager's local address, for calls that no registration stands behind.
#pragma once

#include "app/core/manager.h"

void SipMngFillLocalContactByAddr(SipManager& manager);
void SipMngFillLocalEndByAddr(SipManager& manager);
