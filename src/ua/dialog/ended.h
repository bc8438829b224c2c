// Dialogs that a BYE of ours ended lately. RFC 3261 section 15.1.2 answers a BYE that crossed ours with 200, whichever
// of the two was handled first, and the peer may send or repeat that BYE for as long as its transaction lives.
#pragma once

#include "ua/dialog/records.h"

// Remembers the dialog, if a BYE of ours went out in it, for 64 x T1. Host's thread only.
void SipUaDlmNoteEndedDialog(const SipUaDlgCb& dialog);
// Whether `request` is a BYE of a dialog that SipUaDlmNoteEndedDialog remembers.
bool SipUaDlmIsByeOfEndedDialog(const SipUaObj& ua, const SipMsg& request);
