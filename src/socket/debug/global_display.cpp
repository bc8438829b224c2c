// The displays of what the global lock guards: the global blocks, the users and the association list.
#include "socket/core/life_cycle.h"
#include "socket/core/lock.h"
#include "socket/debug/displays.h"
#include "socket/debug/fields.h"
#include "socket/table/association_list.h"
#include "socket/table/hash/storage.h"
#include "socket/table/socket_table.h"

using namespace zant;

namespace {

// Rows print in the order they stand in, so moving one moves its line in the output. Each row
// carries its own reader, and the record is read only when the row is shown.
constexpr Field<ZantDbSocketGlobal> kGlobalFields[] = {
    ZANT_FIELD(ulMaxSuApplicationNum), ZANT_FIELD(ulMaxSocketNum),
    ZANT_FIELD(ulAllocSocketNum),      ZANT_FIELD(ucSctpIsValid),
    ZANT_FIELD(ucTcpUdpIsValid),       ZANT_FIELD(ucInitSocket),
    ZANT_FIELD(ucStatModeIsOut),       ZANT_FIELD(ulSelfTaskId),
    ZANT_FIELD(ulSctpAppId),           ZANT_FIELD(ulAppSuNum),
    ZANT_FIELD(ulTimeCount),           ZANT_FIELD(ulAssocNum),
    ZANT_FIELD(ulMemAllocSize),        ZANT_FIELD(ucSockInitFlag),
    ZANT_FIELD(ucSctpInitFlag),        ZANT_FIELD(ulErrorCode),
    ZANT_FIELD(ucZantInitFlag),        ZANT_FIELD(ucHoldHugeSndData),
    ZANT_FIELD(ucUsePollFlag),
};

constexpr Field<ZantOptions> kExtendedParameters[] = {
    ZANT_FIELD(ucUseEPollFlag),       ZANT_FIELD(ucUseDevPollFlag),        ZANT_FIELD(ulAcceptMaxTimes),
    ZANT_FIELD(ulConnectMaxTryTimes), ZANT_FIELD(ulTlsConnectMaxTryTimes),
};

// Shown with the socket globals and again with the send and receive globals, so a row added here
// turns up in both displays.
constexpr Field<ZantOptions> kDataLimits[] = {ZANT_FIELD(ulConfigMaxRecvData), ZANT_FIELD(ulConfigMaxSendData)};

// These two stand alone because ShowSocketGlobal takes one of them as its parameter: the display
// of the socket block passes the first, the display of all globals the second.
constexpr Field<ZantOptions> kZeroPayloadOption = ZANT_FIELD(ucConfigUdpZeroPayload);
constexpr Field<ZantOptions> kVrfOption = ZANT_FIELD(ucSupportVrf);

constexpr Field<ZantOptions> kOtherOptions[] = {
    ZANT_FIELD(ucCreateConnectedSocketList),
    ZANT_FIELD(ucConfigUdpIgnoreDetectDuplicateConnCheck),
    ZANT_FIELD(ucConfigBufDataForSocketUnwrittableCase),
    ZANT_FIELD(ucConfigReturnZeroLenghtPayloadErrInUDPCase),
    ZANT_FIELD(ucConfigReturnNonBlockErrorForConnectionlessUDPSendto),
    ZANT_FIELD(ucConfigRecvAndReportAllRecvdDataInThatTick),
    ZANT_FIELD(ucZantSctpWithFlag),
    ZANT_FIELD(ucConfigReportRecvdBytesUponAppReturnFailInRecvIndCallback),
};

constexpr Field<ZantDbSndRcvGlobal> kModuleSwitches[] = {ZANT_FIELD(ucSendIsValid), ZANT_FIELD(ucRecvIsValid)};

constexpr Field<ZantHashIdleNode> kHashIdleFields[] = {ZANT_FIELD(ulIdleNodeNum), ZANT_FIELD(ulIdleFirstIdx),
                                                       ZANT_FIELD(ulIdleLastIdx)};

// The last row prints the pointer to the idle queue itself. ShowUserRecord prints what it points
// to directly afterwards, so this row has to stay at the end.
constexpr Field<ZantAppUserInfo> kUserFields[] = {
    ZANT_FIELD(ucIsValid),
    ZANT_FIELD(ucCongOnset),
    ZANT_FIELD(ucCongDiscard),
    ZANT_FIELD(ucDynOrStaBufMode),
    ZANT_FIELD(ucLinkThreshold),
    ZANT_FIELD(ucJudgeEstTime),
    ZANT_FIELD(ulSuApplicationId),
    ZANT_FIELD(ulSocketNum),
    ZANT_FIELD(ulSizeOfSendBuffPerSocket),
    ZANT_FIELD(ulSizeOfRecvBuffPerSocket),
    ZANT_FIELD(ulDynSndNodeNumPerSock),
    ZANT_FIELD(ulLsnBacklog),
    ZANT_FIELD(ulDataLifeTime),
    ZANT_FIELD(ucBralSockMode),
    ZANT_FIELD(ulAsyQueId),
    ZANT_FIELD(ulAsySocketNum),
    ZANT_FIELD(gpsZantDynIdleNode),
};

constexpr Field<ZantDynIdleQueue> kIdleQueueFields[] = {ZANT_FIELD(ulIdleNodeNum), ZANT_FIELD(pFirstDynIdleNode),
                                                        ZANT_FIELD(pLastDynIdleNode)};

// Kept apart from kUserFields so that the idle queue can be printed between the two lists. A
// nested member is shown under its whole path, such as sSctpPara.usNumInStreams.
constexpr Field<ZantAppUserInfo> kLaterUserFields[] = {
    ZANT_FIELD(gpAppDynSndBuffNodePool),
    ZANT_FIELD(sSctpPara.usNumInStreams),
    ZANT_FIELD(sSctpPara.usNumOutStreams),
    ZANT_FIELD(sSctpPara.ulPayloadProtoId),
};

constexpr Field<ZantSuCallBackFunc> kCallbackFields[] = {
    ZANT_FIELD(pfZantConnectEventIndCallBackFunc),
    ZANT_FIELD(pfZantRecvDataIndCallBackFunc),
    ZANT_FIELD(pfZantNewConnectPendingCallBackFunc),
    ZANT_FIELD(pfZantSendDataResultCallBackFunc),
    ZANT_FIELD(pfZantStreamConvertCallBackFunc),
    ZANT_FIELD(pfZantStreamConvertAndDataRecvCallBackFunc),
    ZANT_FIELD(pfZantSetConnOptAfterCreateSockCallBackFunc),
    ZANT_FIELD(pfZantSuiGetDataFromPacketCallBackFunc),
    ZANT_FIELD(pfZantSuiPacketDataCopyCallBackFunc),
    ZANT_FIELD(pfZantSuiPacketDataFreeCallBackFunc),
    ZANT_FIELD(pfZantDatagramRefusedCallBackFunc),
};

void ShowHeading(const char* subject) {
  ZANT_SHOW("\r\n ============== ZANT dbug Display %s[Version:%s]: =================== ", subject, kVersionBanner);
}

// The two displays of this block differ in one option.
void ShowSocketGlobal(const Field<ZantOptions>& option) {
  // Locks go by their index. The global lock follows those of the links, and the lock manager's own follows it.
  ShowValue("ulMutex", MaxSocketNum());
  // The number is worked out from the layout of the locks, not read from one: with 100 links the
  // links have 0 to 99, the global lock 100 and this one 101.
  ShowValue("ulLockMutex", MaxSocketNum() + 1);
  ShowFields(gsZantDbSocketGlobal, kGlobalFields);
  ShowFields(Options(), kExtendedParameters);
  ShowFields(Options(), kDataLimits);
  // Wraps the single row in a span of length one, since ShowFields takes a list.
  ShowFields(Options(), {&option, 1});
  ShowFields(Options(), kOtherOptions);
  // For these two function tables the address of the table inside the global block is printed, not
  // the functions it holds.
  ShowValue("sOsFunc", &gsZantDbSocketGlobal.sOsFunc);
  ShowValue("sSmFunc", &gsZantDbSocketGlobal.sSmFunc);
  ShowSwitchBlock();
}

// Prints the user's record under the global lock and returns false, with nothing printed, if there
// is no such user. The lock ends with this function, so the caller can go on to take link locks
// without holding the global one.
bool ShowUserRecord(uint32_t userId) {
  const GlobalLock lock;
  const ZantAppUserInfo* user = ZantDbGetAppUserInfo(userId);
  if (user == nullptr) return false;
  ZANT_SHOW("\r\n ZANT dbug Display App user %u info:", userId);
  ShowFields(*user, kUserFields);
  // A user may have no idle queue. The pointer itself has been printed by then, so a null one is
  // still visible in the output.
  if (user->gpsZantDynIdleNode != nullptr) {
    ZANT_SHOW("\r\n **************** Display idle node num info **************");
    ShowFields(*user->gpsZantDynIdleNode, kIdleQueueFields, "gpsZantDynIdleNode->");
    ZANT_SHOW("\r\n **********************************************************");
  }
  ShowFields(*user, kLaterUserFields);
  ShowFields(user->sCallBack, kCallbackFields);
  return true;
}

// Goes through the whole link table and lists the links that carry this user's id. Each link is
// locked by itself for one turn of the loop, so the list is not a snapshot: links may change while
// others are being printed.
void ShowLinksOfUser(uint32_t userId) {
  ZANT_SHOW("\r\n Socket created by the App User:");
  uint32_t count = 0;
  for (const ZantSocketInfo& link : AllLinks()) {
    if (link.ulSuApplicationId != userId) continue;
    const LinkLock lock(IdOf(link));
    // Asked under the lock, because the link may have been given up between the comparison of its
    // user and the taking of the lock. Only links that pass are counted, so the printed numbers
    // run on without gaps.
    if (!IsInUse(link)) continue;
    ++count;
    ZANT_SHOW("\r\n NO.%2u SocketId %4u AppConnectId %4u stat %u AssocId %4u", count, IdOf(link), link.ulAppConnectId,
              link.ulState, link.ulAssocId);
  }
  if (count == 0) return ZANT_SHOW(" None.\r\n");
  ZANT_SHOW("\n\r Total is %u \r\n", count);
}

// Prints the filled part of the association list, which is its first ulAssocNum entries. The count
// and the entries must not change during the walk; ZantDbgDisplayAssocList holds the global lock
// around the call.
void ShowAllAssociations() {
  uint32_t sctpNum = 0;
  uint32_t socketNum = 0;
  for (const auto [id, key] : std::span(gpsZantDbSocketList, gsZantDbSocketGlobal.ulAssocNum)) {
    // One bit of the key tells the two kinds apart: clear means an SCTP association, set means a
    // TCP or UDP socket.
    if ((key & kSocketKeyBit) == 0) {
      ZANT_SHOW("\r\n  SCTP  %u ulAssocId %4u <-->  ulSocketId %4u", ++sctpNum, key, id);
    } else {
      // The marker bit is taken off before printing, so the number shown is the plain socket and
      // not the stored key. Each kind has its own running number.
      ZANT_SHOW("\r\n TCP/UDP %u ulAssocId %4u <-->  ulSocketId %4u", ++socketNum, key & ~kSocketKeyBit, id);
    }
  }
  ZANT_SHOW("\r\n Total Assoc in List is %u : SCTP = %u and TCP/UDP = %u\r\n", sctpNum + socketNum, sctpNum, socketNum);
}

}  // namespace

// Serves four tables under one hold of the global lock. The socket block and the send and receive
// block return early; the table of all globals and the hash idle list share the rest, and both end
// with the idle node of the hash. A table id other than these would print the idle node as well.
void ZantDbgDisplayGlobalValue(DebugTable ucTableId) {
  const GlobalLock lock;
  if (ucTableId == DebugTable::SocketGlobal) {
    ShowHeading("socket global data");
    return ShowSocketGlobal(kZeroPayloadOption);
  }
  if (ucTableId == DebugTable::SendRecvGlobal) {
    ShowHeading("send and recv globaldata");
    ShowFields(gsZantDbSndRcvGlobal, kModuleSwitches);
    return ShowFields(Options(), kDataLimits);
  }
  ShowHeading("global data");
  // The data limits are not repeated after the module switches here, since ShowSocketGlobal has
  // already printed them.
  if (ucTableId == DebugTable::AllGlobals) {
    ShowSocketGlobal(kVrfOption);
    ShowFields(gsZantDbSndRcvGlobal, kModuleSwitches);
  }
  ShowFields(*gpZantHashIdleNode, kHashIdleFields, "gpZantHashIdleNode->");
}

// The links are listed only after ShowUserRecord has found the user and let go of the global lock.
void ZantDbgDisplayAppUserInfo(uint32_t ulSuAppId) {
  if (ShowUserRecord(ulSuAppId)) return ShowLinksOfUser(ulSuAppId);
  ZANT_SHOW("Zant : \r\n Display App user info, ulSuAppId = %u is NOT exist", ulSuAppId);
}

// Looks the number up twice, as an SCTP association and as a TCP or UDP socket. The same number
// can be known as both, and then both lines are printed. ShowTable passes kNone when the whole
// list is wanted.
void ZantDbgDisplayAssocList(uint32_t ulAssocId) {
  const GlobalLock lock;
  uint32_t id = kNone;
  // The result is kept because the second lookup reuses `id`, and because the whole list is
  // printed only when both lookups fail.
  const bool isAssociation = ZantDbGetSocketIdFromAssocId(Protocol::Sctp, ulAssocId, id) == kSuccess;
  if (isAssociation) ZANT_SHOW("\r\n  SCTP   ulAssocId %4u <-->  ulSocketId %4u", ulAssocId, id);
  if (ZantDbGetSocketIdFromAssocId(Protocol::Tcp, ulAssocId, id) == kSuccess) {
    ZANT_SHOW("\r\n TCP/UDP ulAssocId %4u <-->  ulSocketId %4u\r\n", ulAssocId, id);
  } else if (!isAssociation) {
    ShowAllAssociations();
  }
}
