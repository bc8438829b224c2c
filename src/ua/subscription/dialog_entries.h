// The subscription manager as a user of dialogs: what the dialog layer brings, and whose it is.
#pragma once

#include "ua/core/features.h"

extern const SipUaDlgUserFns kSipUaSumDlgUserFns;
