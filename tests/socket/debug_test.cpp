/*
 * Drives the debug commands of the socket component and checks the text they print and the values
 * they write. Run, Show and Set wrap the two entry points. Run and Show clear the captured log
 * first, so what they return belongs to that one command. The tests set up real links on loopback
 * and then compare the printed tables with what was set up.
 */
#include <algorithm>
#include <cstddef>

#include "socket/debug/control.h"
#include "socket/socket_fixture.h"
#include "socket/table/hash/storage.h"

namespace {

using namespace zant;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class DebugControl : public SocketTest {
 protected:
  // What the command prints. The content lies on the heap, where a read beyond it is caught.
  std::string Run(uint32_t command, std::vector<uint8_t> content, uint32_t expectedResult = kSuccess) {
    log.clear();
    // The expected result defaults to success, so a caller has to name a failure explicitly.
    EXPECT_EQ(ZantDebugControl(command, content.data()), expectedResult);
    return Log();
  }

  std::string Show(DebugTable table, uint32_t id = 0) {
    log.clear();
    EXPECT_EQ(ZantDebugControlByPara(ZANT_DBG_CMD_SHOW_DATA_TABLE, static_cast<uint32_t>(table), id, 0, 0, 0),
              kSuccess);
    return Log();
  }

  // Writes a value of the given size at a byte offset inside one record of the table. The result
  // is returned unchecked because the callers expect both outcomes.
  static uint32_t Set(DebugTable table, uint32_t id, size_t offset, uint32_t size, uint32_t value) {
    return ZantDebugControlByPara(ZANT_DBG_CMD_SET_DATA_TABLE, static_cast<uint32_t>(table), id, uint32_t(offset), size,
                                  value);
  }
};

TEST_F(DebugControl, NothingWorksBeforeStartUp) {
  EXPECT_EQ(ZantDebugControl(ZANT_DBG_CMD_HELP, nullptr), kFailure);
  EXPECT_EQ(ZantDebugControlByPara(ZANT_DBG_CMD_SHOW_DATA_TABLE, 4, 0, 0, 0, 0), kFailure);
}

TEST_F(DebugControl, TheErrorSwitchGovernsTheErrorLines) {
  Start();
  // With all output off, the failing command still returns its failure but prints nothing. Once
  // errors are on, the same command explains itself. Its four bytes 0, 0, 1, 0 are read with the
  // highest first, which gives the 256 in the line.
  Run(ZANT_DBG_CMD_SET_DBG_LEVEL, {ZANT_DBG_TYPE_ALL, 0});
  EXPECT_THAT(Run(ZANT_DBG_CMD_SHOW_LINK_STAT, {0, 0, 1, 0}, kFailure), IsEmpty());
  EXPECT_THAT(Run(ZANT_DBG_CMD_SET_DBG_LEVEL, {ZANT_DBG_TYPE_ERROR, 1}), HasSubstr("error info switch is set to: 1"));
  EXPECT_THAT(Run(ZANT_DBG_CMD_SHOW_LINK_STAT, {0, 0, 1, 0}, kFailure),
              ContainsRegex("ZANT ERROR: .*ErrCode:12.*Too large socket num!ulSocketId:256;"));
}

TEST_F(DebugControl, EachCommandPrintsItsDisplayOrItsRefusal) {
  setup.buffers = BufferMode::Static;
  Start();
  const RawSocket listener = RawSocket::Listener();
  // This link gets id 0 and the listening one below gets id 1, and the expected texts rely on that
  // order. No tick runs in between, so both messages are still queued when the tables are shown.
  const Link queued = Connect(listener.Address());
  Send(queued, "A", 41);
  Send(queued, "B", 42);
  Control(queued, LinkRequest::SocketOption, ZantSockOpt{OptLevel::Socket, OptName::Linger, {1, 7}});
  Listen(Loopback(FreePort()));

  // The rows run in order on the same state: command 6 shows two buffered messages, command 9
  // prints nothing, and command 6 then shows none. For command 3 the first byte picks the table
  // and numbers follow with the highest byte first, so 0, 0, 4, 0 is 1024. The 65 and 66 in the
  // send buffer are the characters A and B.
  const std::tuple<uint32_t, std::vector<uint8_t>, const char*> cases[] = {
      {12, {}, "ZANT_DBG_CMD_SET_DATA_TABLE  = 4"},
      {1, {1, 3}, "switch of ZANT_DBG_LEVEL_SOCKET +is: 0"},
      {1, {1, 9}, "ZANT_DBG_LEVEL_ALL"},
      {1, {255}, "error info switch is: 1.*ucZantSctpWithFlag += 0"},
      {3, {0}, "Para0 = 4 : Display Socket info, Para1 is ulSocketId"},
      {3,
       {1},
       "Display socket global data.Version:NRX.*ulAllocSocketNum += 2.*ucConfigUdpZeroPayload.*ZANT_DBG_TYPE_ERROR += "
       "1"},
      {3, {9}, "ucSupportVrf.*ucRecvIsValid += 1.*ulIdleNodeNum += 30"},
      {3, {3, 0, 0, 0, 0}, "ulSocketNum += 2.*NO. 2 SocketId    1.*Total is 2"},
      {3, {3, 0, 0, 0, 1}, "ulSuAppId = 1 is NOT exist"},
      {3, {4, 0, 0, 0, 0}, "psSendBuff->ulMsgNum += 2.*sStatistic:.*l_linger += 7"},
      {3, {4, 0, 0, 0, 9}, "ucSigCompState += 255.*sLocalAddr.usPort += 65535"},
      {3, {4, 0, 0, 0, 32}, "ulSocketId = 32 is Too large"},
      {3, {6, 0, 0, 0, 0}, "ulAppContextId += 41.*= 65, Addr.*Msg  1.*ulAppContextId += 42.*= 66, Addr"},
      {3, {6, 0, 0, 0, 9}, "send buff info, ulSocketId = 9 is invalid"},
      {3, {7, 0, 0, 0, 0}, "Recv Buffer 0 info.*ulFreeLen += 4096"},
      {3, {10}, "TCP/UDP 2 ulAssocId.*Total Assoc in List is 2 : SCTP = 0 and TCP/UDP = 2"},
      {3,
       {11, 0, 0, 0, 2, 0, 0, 0, 5},
       "Socket 1 info-.*ulAssocTaskId.*ulAssocId .*socketBegin = 2  showSocketNum = 1"},
      {3, {12, 4}, "gppsZantHashNodeEntry.*gppsZantHashNoSrcPortNodeEntry.*gppsZantHashNoSrcEndPointNodeEntry"},
      {3, {12, 5}, "you must input value in 1 to 4. input = 5"},
      {3, {13, 0, 0, 0, 1}, "print ExactHashEntryInfo.*   1. 1. portDiff--->4294967295"},
      {3, {14, 0, 0, 0, 0, 0, 0, 4, 0, 1}, "ulHashIdx2 must in 0 to max_HashIdx2.input = 1024"},
      {3, {15, 0, 0, 0, 1}, "ulSocketID.1.'s HashNode.*usDstPort.65535."},
      {4, {9}, "Para0 = 4 : Setup Socket info, ulTableId is ulSocketId"},
      {5, {}, "ulAppUserRegNum.1., .*ulTcpLinkNum.2., .*ulTlApiOtherFailNum.0.[.]"},
      {6, {0, 0, 0, 0}, "ulSendInBuffMsgNum.2., .*ulTlErrorNum.0., .*ulEstablishTime"},
      {9, {}, "^$"},
      {6, {0, 0, 0, 0}, "ulSendInBuffMsgNum.0., "},
  };
  // Run's default applies to each row, so a command that prints a refusal of its table or id still
  // has to return success.
  for (const auto& [command, content, expected] : cases) EXPECT_THAT(Run(command, content), ContainsRegex(expected));

  // Asking for a single association prints its line alone, without the closing total of the full
  // list.
  const std::string one = Show(DebugTable::Association, LinkAt(queued.ulSocketId).ulAssocId);
  EXPECT_THAT(one, ContainsRegex("TCP/UDP ulAssocId .* ulSocketId    0"));
  EXPECT_THAT(one, Not(HasSubstr("Total")));
}

TEST_F(DebugControl, TheGroupsOfAHashEntryAreDrawn) {
  Start();
  const RawSocket listener = RawSocket::Listener();
  // The three links differ only in their own ports, so they share one entry of the hash table that
  // leaves the source port out.
  for (int i = 0; i < 3; ++i) Connect(listener.Address());
  const ZantSockAddr remote = listener.Address();
  const uint32_t row = ZantDbHashFnv32SrcDestPort(kNoPort, remote.usPort, kNone);
  const uint32_t column = ZantDbHashFnv32ProtoTypeSrcDestIP(Protocol::Tcp, {}, remote.sIpAddr[0]);
  // The column is split into two bytes, highest first: 0x0123 is sent as 1 and 0x23. The last byte
  // is the level of detail or choice that the command takes after the two indexes.
  std::string drawing = Run(3, {14, 0, 0, 0, uint8_t(row), 0, 0, uint8_t(column >> 8), uint8_t(column), 3});
  // Spaces and line ends are removed so that the expected drawing does not depend on the layout.
  std::erase_if(drawing, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
  // The chain runs 0, 2, 1: a later link is put directly behind the head, not at the end.
  // 4294967295 marks that no further group follows.
  EXPECT_THAT(drawing, HasSubstr("0[0]portSame--->2[2]portSame--->1[1]0[0]ipDiff--->4294967295"));
}

TEST_F(DebugControl, AValueIsWrittenOnlyInsideItsRecordAndNeverIntoAPointer) {
  Start();
  const uint32_t id = Listen(Loopback(FreePort())).ulSocketId;
  constexpr size_t kOverTime = offsetof(ZantSocketInfo, ulSendOverTime);
  EXPECT_EQ(Set(DebugTable::Link, id, kOverTime, 4, 77), kSuccess);
  // This display is the reference for the end of the test, where it must come out unchanged after
  // all the refusals.
  const std::string before = Show(DebugTable::Link, id);
  EXPECT_THAT(before, ContainsRegex("ulSendOverTime += 77"));

  // Each row breaks one rule. An offset of three bytes before the end with size 4 reaches one byte
  // too far, and one byte before ulAssocId with size 2 straddles two fields. The offset 4 into
  // psRecvBuff hits the inside of a pointer. MaxSocketNum() is the first id past the table, and
  // the last two rows aim at callbacks.
  const std::tuple<DebugTable, uint32_t, size_t, uint32_t> refused[] = {
      {DebugTable::Link, id, kOverTime, 3},
      {DebugTable::Link, id, kNone, 4},
      {DebugTable::Link, id, sizeof(ZantSocketInfo) - 3, 4},
      {DebugTable::Link, id, offsetof(ZantSocketInfo, psRecvBuff) + 4, 4},
      {DebugTable::Link, id, offsetof(ZantSocketInfo, ulAssocId) - 1, 2},
      {DebugTable::Link, MaxSocketNum(), kOverTime, 4},
      {DebugTable::SendBuffer, id, 0, 4},
      {DebugTable::AppUser, user, offsetof(ZantAppUserInfo, sCallBack), 1},
      {DebugTable::SocketGlobal, 0, offsetof(ZantDbSocketGlobal, sSmFunc), 1},
  };
  for (const auto& [table, record, offset, size] : refused)
    EXPECT_EQ(Set(table, record, offset, size, 5), kFailure) << offset;
  EXPECT_EQ(Show(DebugTable::Link, id), before);
}

}  // namespace
