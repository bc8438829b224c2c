// The library's threads do no SIP work. They give it to this queue, and the main thread hands it back.
#pragma once

#include <ucsip/ucsip.h>

void FillQueueCallbacks(SipCallFnS& callbacks);

// Written each time that the main thread must wake up for what was queued. Nobody reads it, which would cost a system
// call each wake-up (its count, one a wake-up, cannot fill): watch it for each new write, and take what is queued
// with HandBackQueued.
int QueueDescriptor();
void HandBackQueued();
