// The dialog manager's two kinds of record, as the console sees them.
#pragma once

#include "ua/core/features.h"

extern const SipUaComponentFns kSipUaDlmDialogBlocks;
extern const SipUaComponentFns kSipUaDlmTransactionBlocks;
