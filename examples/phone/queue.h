// The library's threads do no SIP work. They give it to this queue, and the main thread hands it back.
#pragma once

#include <ucsip/ucsip.h>

void FillQueueCallbacks(SipCallFnS& callbacks);

// Readable while something is queued.
int QueueDescriptor();
void HandBackQueued();
