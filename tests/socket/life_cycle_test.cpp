/*
 * Tests how the socket component is configured, started, reset and destroyed, and how its users
 * register. A start goes through setting the parameters, allocating and kicking off, and Start
 * does this for the tests that need a running component. Others take the steps singly to see what
 * a failure leaves behind. The checks read the return value, the error word, the captured log and
 * the global tables.
 */
#include <cstdlib>
#include <cstring>

#include "socket/core/switches.h"
#include "socket_fixture.h"

namespace {

using namespace zant;
using testing::HasSubstr;

class LifeCycle : public SocketTest {};

TEST_F(LifeCycle, RefusesBadInitRecords) {
  // Each record spoils one point and leaves the other fields at their defaults. The third switches
  // off both protocol families, which would leave nothing to run.
  const ZantInitPara records[] = {{.ulMaxSuApplicationNum = 0},
                                  {.ulMaxSocketNum = 0},
                                  {.ucSctpIsValid = 0, .ucTcpUdpIsValid = 0},
                                  {.ucInitSocket = 2},
                                  {.ucRecvIsValid = 2}};
  for (const ZantInitPara& record : records) EXPECT_EQ(ZantInitSetParameter(&record), kFailure);
}

TEST_F(LifeCycle, AFailedKickOffLeavesNothingAndKeepsItsCause) {
  // The default record asks for SCTP, whose registration fails here. That makes the kick-off fail
  // after the allocation has succeeded.
  ASSERT_EQ(Configure({}), kSuccess);
  ASSERT_EQ(ZantInitAlloc(), kSuccess);
  EXPECT_EQ(ZantInitKickoff(), kFailure);
  EXPECT_EQ(ErrorWord(), Error::CallFailed);
  EXPECT_THAT(log, HasSubstr("Call ZantTliSctpRegisterSu Fail!"));
  EXPECT_EQ(gpsZantDbSocket, nullptr);

  // The failure has also discarded the parameters, so allocating again finds a user limit of 0.
  // Start succeeds because it sets them anew.
  EXPECT_EQ(ZantInitAlloc(), kFailure);
  EXPECT_THAT(log, HasSubstr("ulMaxSuApplicationNum 0"));
  Start();
}

// The leak checker judges what each failure leaves behind.
TEST_F(LifeCycle, SurvivesTheFailureOfAnyAllocation) {
  // It is static so that the allocator below needs no capture and can be passed as a plain
  // function pointer.
  static int allowed;
  const RawSocket listener = RawSocket::Listener();
  const ZantSockAddr local = Loopback(0);
  const ZantSockAddr remote = listener.Address();
  for (const BufferMode buffers : {BufferMode::Static, BufferMode::Dynamic}) {
    setup.buffers = buffers;
    bool complete = false;
    // The limit grows by one until a whole start succeeds, so each allocation on the way is the
    // failing one once.
    for (int limit = 0; !complete; ++limit) {
      ASSERT_EQ(Configure(setup.para), kSuccess);
      allowed = limit;
      // With a limit of 2, two calls succeed and take the counter to 0. The third is refused and
      // leaves it at -1.
      ZantRegisterMemAlloc([](size_t size) { return allowed-- > 0 ? std::malloc(size) : nullptr; });
      Link link;
      complete = ZantInitAlloc() == kSuccess && ZantInitKickoff() == kSuccess && RegisterUser() == kSuccess &&
                 Create(ZANT_LINK_CONFIG_CLIENT, Protocol::Tcp, &local, &remote, link) == kSuccess;
      // A counter below 0 means that an allocation was refused. Some step must then have failed,
      // and if none was refused all must have succeeded.
      ASSERT_EQ(complete, allowed >= 0) << limit;
      // A failed creation must give its socket slot back, or the count would stay at 1.
      ASSERT_EQ(gsZantDbSocketGlobal.ulAllocSocketNum, complete ? 1u : 0u);
      ZantInitDestroy();
    }
  }
}

TEST_F(LifeCycle, ExtendedParametersAreSetBeforeKickOffOnly) {
  const auto set = [](ExtParameter parameter, uint32_t value) { return ZantSetExtInitParameter(parameter, &value); };
  // The hook runs during Start, at the point where the parameters may still be changed.
  setup.beforeAlloc = [&] {
    EXPECT_EQ(set(ExtParameter::AcceptMaxTimes, 65534), kSuccess);
    EXPECT_EQ(set(ExtParameter::AcceptMaxTimes, 65535), kFailure);
    EXPECT_EQ(set(ExtParameter::ConnectMaxTryTimes, 0), kFailure);
    EXPECT_EQ(set(ExtParameter::EpollSupport, 1), kFailure);
    EXPECT_EQ(set(ExtParameter::SupportVrf, 2), kFailure);
  };
  Start();
  EXPECT_EQ(set(ExtParameter::AcceptMaxTimes, 5), kFailure);
  EXPECT_EQ(ErrorWord(), Error::BadInput);
  uint32_t value = 0;
  EXPECT_EQ(ZantGetExtInitParameter(ExtParameter::AcceptMaxTimes, &value), kSuccess);
  // The value is still the one accepted before the kick-off, so neither the refused 65535 nor the
  // late 5 has touched it.
  EXPECT_EQ(value, 65534u);
}

TEST_F(LifeCycle, RefusesBadComponentOptions) {
  EXPECT_EQ(SwitchOn(ComponentOption::UdpZeroPayload), kFailure);
  Start();
  // The size is read and written back: where 4 is given for the zero payload switch, 1 is returned
  // as the size it takes. The other rows get their size back unchanged.
  const struct {
    ComponentOption option;
    uint32_t value, size, sizeAfter;
    const char* line;
  } cases[] = {
      {ComponentOption::UdpZeroPayload, 1, 4, 1, "Wrong Value! ulCmdOpt 2, ulOptSize 4."},
      {ComponentOption::SctpWithFlag, 2, 1, 1, "Wrong Value! ulCmdOpt 11, ucVal 2 !!"},
      {ComponentOption::MaxRecvData, 0, 4, 4, "Wrong input value ulTempVal:0."},
      {ComponentOption::UsePoll, 1, 1, 1, "This api won't be Call"},
      {ComponentOption::HandleSynRstInSingleTick, 1, 1, 1, "ucUseEPollFlag is false"},
      {ComponentOption{13}, 1, 1, 1, "default case! ulCmdOpt 13."},
  };
  // The rows are copied because the call takes value and size by pointer and may change them.
  for (auto [option, value, size, sizeAfter, line] : cases) {
    EXPECT_EQ(ZantSetComponentPara(option, &value, &size), kFailure);
    EXPECT_EQ(size, sizeAfter);
    EXPECT_THAT(log, HasSubstr(line));
  }
}

TEST_F(LifeCycle, TheErrorSwitchGovernsTheLogButNotTheErrorWord) {
  Start();
  EXPECT_EQ(log, "\r\n ZANT dbug output error info switch is set to: 1\n\r");
  EXPECT_EQ(ZantGetVersion(nullptr), kFailure);
  EXPECT_THAT(log, testing::EndsWith("File:ZantSui ErrCode:24. Func:ZantGetVersion.pcVersion == ZANT_NULL."));

  // Only the printing is switched off. The null pointer below must still replace the error word,
  // or callers could not learn the cause.
  const uint8_t allOff[] = {ZANT_DBG_TYPE_ALL, 0};
  ZantDebugSetDbgLevel(allOff);
  log.clear();
  EXPECT_EQ(ZantInitGetParameter(nullptr), kFailure);
  EXPECT_EQ(ErrorWord(), Error::NullPointer);
  EXPECT_EQ(log, "");

  char version[kVersionSize];
  EXPECT_EQ(ZantGetVersion(version), kSuccess);
  EXPECT_EQ(std::strlen(version), 101u);
}

TEST_F(LifeCycle, DestroyReportsQueuedMessagesWhileTheComponentStillAnswers) {
  Start();
  auto [link, peer] = ConnectToRawPeer();
  // The peer does not read, and a megabyte is more than the socket takes at once, so the rest
  // stays queued until the component is destroyed.
  ASSERT_EQ(Send(link, std::string(1 << 20, 'x')), kSendQueued);
  // The callback calls back into the component in the middle of its destruction. The deletion must
  // be refused in an orderly way, so the tables still have to exist at that moment.
  onSendResult = [](const Link& closing) { EXPECT_EQ(Delete(closing), kFailure); };
  EXPECT_EQ(ZantInitDestroy(), kSuccess);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, SendOutcome::Emptied);
  // There is nothing left to destroy, and a second call says so.
  EXPECT_EQ(ZantInitDestroy(), kFailure);
}

TEST_F(LifeCycle, ResetClosesLinksAndUnregistersUsers) {
  Start();
  const ZantSockAddr address = Loopback(FreePort());
  Listen(address);
  EXPECT_EQ(ZantInitReset(0), kSuccess);
  EXPECT_EQ(gsZantDbSocketGlobal.ulAppSuNum, 0u);
  ASSERT_EQ(RegisterUser(), kSuccess);
  // Listening on the same address with id 0 works only if the reset has closed the first socket
  // and freed its slot.
  EXPECT_EQ(Listen(address).ulSocketId, 0u);
}

class Users : public SocketTest {
  void SetUp() override { Start(); }
};

TEST_F(Users, RegistrationChecksTheTableAndTheLimit) {
  const ZantSuCallBackFunc good = gpsZantDbAppUser[user].sCallBack;
  ZantSuCallBackFunc incomplete = good;
  // One table lacks a required callback, and the other offers a second way of framing a stream
  // beside the one it already has. Both must be refused.
  incomplete.pfZantSendDataResultCallBackFunc = nullptr;
  ZantSuCallBackFunc twoFramers = good;
  twoFramers.pfZantStreamConvertCallBackFunc = [](auto...) { return kSuccess; };

  uint32_t id = 0;
  for (const ZantSuCallBackFunc& table : {incomplete, twoFramers}) {
    EXPECT_EQ(ZantRegisterAppUser(&table, nullptr, &id), kFailure);
    // The id was 0, a valid user, so a failed registration must overwrite it.
    EXPECT_EQ(id, kNone);
  }
  // Counting starts at 1 because the fixture's own user already holds a place.
  for (uint32_t i = 1; i < setup.para.ulMaxSuApplicationNum; ++i)
    EXPECT_EQ(ZantRegisterAppUser(&good, nullptr, &id), kSuccess);
  EXPECT_EQ(ZantRegisterAppUser(&good, nullptr, &id), kFailure);
  EXPECT_EQ(ErrorWord(), Error::Registration);
}

TEST_F(Users, AUserWithLinksCannotLeave) {
  const Link link = OpenUdp(Loopback(FreePort()));
  // Links refer to their user, so the user can leave only after the last of them is deleted. The
  // next registration then gets the same id 0.
  EXPECT_EQ(ZantUnRegisterAppUser(user), kFailure);
  EXPECT_EQ(ErrorWord(), Error::UserInUse);
  Delete(link);
  EXPECT_EQ(ZantUnRegisterAppUser(user), kSuccess);
  ASSERT_EQ(RegisterUser(), kSuccess);
  EXPECT_EQ(user, 0u);
}

TEST_F(Users, SlotsCanBeFilledOneByOne) {
  const ZantSuCallBackFunc table = gpsZantDbAppUser[user].sCallBack;
  // This registers a second user and overwrites the fixture's id, so the lines below all act on
  // the new one, whose callbacks are still empty.
  ASSERT_EQ(ZantRegisterAppUserNoCallBack(&user, nullptr), kSuccess);
  ZantRegisterGetDataFromPacket(user, table.pfZantSuiGetDataFromPacketCallBackFunc);
  ZantRegisterUserSuiPacketDataCopy(user, table.pfZantSuiPacketDataCopyCallBackFunc);
  EXPECT_EQ(gpsZantDbAppUser[user].ucDynOrStaBufMode, BufferMode::Static);
  ZantRegisterUserSuiPacketDataFree(user, table.pfZantSuiPacketDataFreeCallBackFunc);
  // Registering the function that frees packet data is what turns the user from static to dynamic
  // buffers.
  EXPECT_EQ(gpsZantDbAppUser[user].ucDynOrStaBufMode, BufferMode::Dynamic);

  SetUser(UserRequest::DynamicNodeNum, 1u);
  SetUser(UserRequest::LinkThreshold, uint8_t{0});
  // Some callbacks are still missing, and the log shows that this is noticed when the user is put
  // to work.
  OpenUdp(Loopback(FreePort()));
  EXPECT_THAT(log, HasSubstr("Wanted callback unregistered!"));
}

TEST_F(Users, ParametersAreRangeChecked) {
  // The rows build on each other. With the discard level at 50, an onset of 40 is refused because
  // it lies below, and 60 is accepted. From then on a discard level of 61 is refused because it
  // lies above the onset.
  const struct {
    UserRequest request;
    uint32_t value;
    uint32_t result;
  } steps[] = {
      {UserRequest::CongestionDiscard, 50, kSuccess},  {UserRequest::CongestionOnset, 40, kFailure},
      {UserRequest::CongestionOnset, 60, kSuccess},    {UserRequest::CongestionDiscard, 0, kFailure},
      {UserRequest::CongestionDiscard, 61, kFailure},  {UserRequest::LinkThreshold, 101, kFailure},
      {UserRequest::RecvBufferSize, 196605, kSuccess}, {UserRequest::RecvBufferSize, kNone, kFailure},
      {UserRequest::SendBufferSize, 0, kFailure},      {UserRequest::DynamicNodeNum, 0, kFailure},
      {UserRequest::DataLifeTime, 0, kFailure},        {UserRequest::SupportTls, 2, kFailure},
      {UserRequest::AsynchronousMode, 1, kFailure},    {UserRequest{13}, 0, kFailure},
  };
  for (const auto& [request, value, result] : steps)
    EXPECT_EQ(SetUser(request, value), result) << int(request) << " " << value;
  // The accepted 196605 has been rounded up to 196608, and the refused size after it has changed
  // nothing.
  EXPECT_EQ(gpsZantDbAppUser[user].ulSizeOfRecvBuffPerSocket, 196608u);
}

TEST_F(Users, ThePoolIsReplacedOnlyWhileNoNodeIsOut) {
  auto [link, peer] = ConnectToRawPeer();
  ASSERT_EQ(Send(link, std::string(1 << 20, 'x')), kSendQueued);
  // The queued message still holds a node of the old pool, so replacing it would leave that node
  // dangling. Deleting the link returns the node, and the same request then succeeds.
  EXPECT_EQ(SetUser(UserRequest::DynamicNodeNum, 4u), kFailure);
  Delete(link);
  EXPECT_EQ(SetUser(UserRequest::DynamicNodeNum, 4u), kSuccess);
}

}  // namespace
