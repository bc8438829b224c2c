// Our Contact and identity, made from the manager's local address, for calls that no registration stands behind.
#pragma once

#include "app/core/manager.h"
#include "app/registration/contact.h"

void SipMngFillLocalEndByAddr(SipManager& manager);
