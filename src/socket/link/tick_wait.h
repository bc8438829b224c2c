// Where the tick thread sleeps between its steps. It waits in epoll on the sockets that the steps serve, so that it
// wakes for a socket that is ready, for a call of another thread that gives the steps something to count in ticks, or
// when the time that its caller allows has passed. The steps themselves are unchanged: this only decides when they run.
#pragma once

#include <cstdint>

// By the thread that runs the steps, before the first. Fails when the system gives no descriptor.
uint32_t ZantTickWaitOpen();
void ZantTickWaitClose();

// Brings the watched sockets up to date with the links, by the tick thread after its steps. Returns whether a link has
// work that the steps count in ticks: a connect, a TLS handshake or close, a queued send, a shutdown that waits for
// one, or received bytes that wait in the component.
bool ZantTickWatchLinks();

// A wait with no limit but a ready socket or another thread's wake-up.
constexpr uint32_t kZantTickWaitUnlimited = UINT32_MAX;

// Sleeps for at most ulMaxMs (or kZantTickWaitUnlimited), by the tick thread. When the last wake-up was for a socket
// that the steps since have taken nothing from, it sleeps ulPaceMs without looking at the sockets, as the steps did
// before they waited in epoll.
void ZantTickWaitForLinks(uint32_t ulMaxMs, uint32_t ulPaceMs);

// Whether the calling thread is the tick thread and waits in epoll, which reports again a socket that is still
// readable after a step, so that the step need not read on to learn that nothing more waits.
bool ZantTickWaitReportsWhatIsLeft();

// From any thread: the wake-ups for a ready socket after which the steps took what it held, over all starts. A datagram
// that was handed on as it arrived shows here; one that waited for a step that came at its time does not.
uint32_t ZantTickServedWakeUps();

// From any thread: the time that the last wait allowed itself while a link had work counted in ticks, which is the
// step of the tick setting.
uint32_t ZantTickCountedStepMs();

// From any thread: whether the tick thread waits now with nothing counted in ticks, until a socket is ready or another
// thread wakes it.
bool ZantTickSleepsLong();

// From any thread: the waits that another thread's ZantTickWakeUp ended, over all starts.
uint32_t ZantTickWakerWakeUps();

// Ends the tick thread's wait, from any thread.
void ZantTickWakeUp();

// Lets the time base go on over the ticks that were slept through, so that stamps and time-outs keep their length.
void ZantTickSkip(uint32_t ulTicks);
