// A video call between two instances of the library, which takes two processes.

#include <sys/eventfd.h>
#include <sys/wait.h>
#include <ucsip/ucsip.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/util/scope_guard.h"
#include "platform/util/text.h"
#include "support/call_rig.h"

namespace {

// LibraryRig comes first among the bases so that it is already built when CallRig's constructor is
// handed a reference to it.
struct VideoEndpoint : LibraryRig, CallRig {
  VideoEndpoint() : CallRig(static_cast<LibraryRig&>(*this)) { caps.H264(); }
  ~VideoEndpoint() override { Stop(); }

  // An event that was recorded before the wait began satisfies it at once, since nothing is taken
  // out of the list.
  bool Await(const std::string& event) {
    return host.PumpUntil([&] { return std::ranges::count(events, event) != 0; });
  }
};

// Answers one call. Tells whether a key frame of its video was asked for before the caller hung up.
bool ServeOneCall(uint16_t port, int ready) {
  VideoEndpoint callee;
  std::optional<uint32_t> stream;
  callee.host.On<&SipCallFnS::pfnIdrRequest>([&](uint32_t, uint32_t asked) { stream = asked; });
  callee.config->stLocalAddrCfg.ausPort[SIP_E_TRANSPORT_UDP] = port;
  // The caller is woken only after Start has succeeded, so it cannot call a port that nobody
  // serves yet.
  if (callee.Start() != SIP_E_OK || eventfd_write(ready, 1) != 0 || !callee.Await("incoming")) return false;
  const auto [appId, id] = *callee.connectionIds.begin();
  SIP_SetLocalCap(id, callee.caps.get(), 0);
  SIP_AccpetConnection(appId, id);
  // Had no request come, the empty optional would compare unequal and the child would fail.
  return callee.Await("over 1 0 0") && stream == SIP_E_MEDIA_VIDEO;
}

TEST(TwoInstances, AKeyFrameRequestReachesTheOtherHost) {
  const uint16_t port = FreePort();
  const int ready = eventfd(0, EFD_NONBLOCK);
  const ScopeGuard closing([ready] { close(ready); });
  const pid_t callee = fork();
  ASSERT_NE(callee, -1);
  // The child leaves by _exit, so it neither runs the remaining tests nor the exit handlers it
  // inherited from the parent.
  if (callee == 0) _exit(ServeOneCall(port, ready) ? EXIT_SUCCESS : EXIT_FAILURE);

  VideoEndpoint caller;
  ASSERT_EQ(caller.Start(), SIP_E_OK);
  eventfd_t count = 0;
  // The eventfd does not block: a read fails while its count is zero, which lets this wait poll
  // and give up.
  ASSERT_TRUE(WaitUntil([&] { return eventfd_read(ready, &count) == 0; }));
  SipCallParam param = caller.DirectCall();
  CopyText(param.aszRemoteNum, "service@127.0.0.1:" + std::to_string(port));
  const TestCall call = caller.SetUpCall();
  ASSERT_EQ(SIP_StartCall(call.id, &param), SIP_E_OK);
  ASSERT_TRUE(caller.Await("connected 1"));
  EXPECT_EQ(SIP_SendIdrReqInfo(call.id, SIP_E_MEDIA_VIDEO), SIP_E_OK);
  EXPECT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);

  int status = -1;
  // WNOHANG makes waitpid return 0 while the child runs, so the caller's host is still pumped to
  // finish the hangup.
  EXPECT_TRUE(caller.host.PumpUntil([&] { return waitpid(callee, &status, WNOHANG) == callee; }, 2 * kPatience));
  EXPECT_EQ(status, 0);
}

}  // namespace
