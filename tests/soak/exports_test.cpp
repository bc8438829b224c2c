// Every export before SIP_Init, with null pointers, and with ids that name nothing.

#include <cstring>
#include <fstream>
#include <set>

#include "app/core/manager_pool.h"
#include "soak.h"
#include "support/child_process.h"

namespace {

// What each argument is, by its letter in a row: 'c' a call, 'l' a line, '*' a pointer, 'n' a size, '0' zero.
struct Arguments {
  // Left at its default, an id of 0 goes to the export, as in the first pass before the library
  // starts.
  uint32_t call = 0;
  // Counted from 0, so the default stands for the line that RegisterLine registers, and
  // SIP_D_MAX_LINE for the first one past the end.
  uint32_t line = 0;
  // Function pointers are null whichever way this is set. It decides for strings and records only.
  bool nullPointers = false;
};

// The C++ type decides first, and the letter counts only for what is not a pointer. With "c*n" and
// a call id of 7, the export gets 7, a pointer and 1. The '*' in a row is there for the reader and
// to keep the letters in step with the parameters.
template <typename Type>
Type Argument(char kind, const Arguments& given) {
  // A size of 1 stays within the record below, so an export that honours its size argument cannot
  // write past the end.
  constexpr uint32_t kSize = 1;
  // The branches have to be `if constexpr`: a number cannot be static_cast to a pointer type, and
  // the ones not taken are discarded for each Type.
  if constexpr (!std::is_pointer_v<Type>) {
    // The cast also serves parameters that are enumerations. Any letter other than these three
    // gives 0.
    return static_cast<Type>(kind == 'c' ? given.call : kind == 'l' ? given.line : kind == 'n' ? kSize : 0);
  } else if constexpr (std::is_function_v<std::remove_pointer_t<Type>>) {
    // The record below is data and could not be called, so a callback is left out even in the runs
    // with valid pointers.
    return nullptr;
  } else if constexpr (std::is_same_v<Type, const char*>) {
    // Only an exact `const char*` gets this text. A plain `char*` may be an output, and writing to
    // a literal is undefined, so it gets the record instead.
    return given.nullPointers ? nullptr : "sip:2000@127.0.0.1";
  } else {
    // Static, so that the pointer stays good after this function returns. There is one record for
    // each Type, so two parameters of the same type in one call point to the same bytes. The
    // alignment suits any ordinary structure.
    alignas(std::max_align_t) static char record[sizeof(SipInitCfg) + sizeof(SipLocalMediaCap)];
    // Cleared at each use, because an earlier export may have written to it. An export that reads
    // a structure therefore sees zeros in all its fields.
    return given.nullPointers ? nullptr : static_cast<Type>(std::memset(record, 0, sizeof record));
  }
}

// An export without a result gives 0.
template <typename Result, typename... Types>
uint32_t Call(Result (*function)(Types...), const char* kinds, const Arguments& given) {
  // Holds `kinds` by reference, so each call moves on by one letter. A row needs exactly one
  // letter for each parameter, or the letters read run past the end of the string. For an export
  // without parameters the pack is empty and `next` is not used.
  [[maybe_unused]] const auto next = [&kinds] { return *kinds++; };
  // The braces matter: they evaluate the expansion from left to right, which parentheses would not
  // promise. Otherwise the letters of "c*n" could go to the wrong parameters.
  const std::tuple<Types...> arguments{Argument<Types>(next(), given)...};
  if constexpr (std::is_void_v<Result>) {
    return std::apply(function, arguments), 0;
  } else {
    return std::apply(function, arguments);
  }
}

// As a marker it takes this value out of use: a row cannot expect UINT32_MAX as a real result.
constexpr uint32_t kNone = UINT32_MAX;  // The case does not exist for this export.
constexpr uint32_t kParam = SIP_E_ERR_PARAM;
// What most exports that take a call give once that call has ended.
constexpr uint32_t kGone = SIP_E_ERR_NO_CONNECTION;

// Each of the last three fields is one case, and ExpectResults picks between them by a pointer to
// member. The field order is fixed by NAMED, which fills the first two.
struct Export {
  const char* name;
  // A lambda without captures converts to this type, so exports with quite different signatures
  // fit in one table. That is why `kinds` has to be passed in and cannot be captured.
  uint32_t (*call)(const char* kinds, const Arguments& given);
  const char* kinds;
  // Checked with valid pointers, first with ids of 0 and later with the id of a call from the run
  // before.
  uint32_t whenStopped;
  uint32_t withNull;     // On a registered line and a live call.
  uint32_t withStaleId;  // A call that has ended; a line beyond the last.
};

// Gives two initialisers, the name and the function, so a row goes on with the letters and three
// results. The name is taken from the same token as the call, so the two cannot drift apart.
#define NAMED(function) \
#function, [](const char* kinds, const Arguments& given) { return Call(function, kinds, given); }

// The rows run in this order against one library, so each sees what those above it left behind.
// kNone also keeps a row from being called where it would spoil the case: SIP_DeInit would stop
// the library, and SIP_UnSetupCall would end the live call that WithNullPointers still expects.
constexpr Export kExports[] = {
    {NAMED(SIP_SetupCall), "0l*", kParam, kParam, kParam},
    {NAMED(SIP_StartCall), "c*", kParam, kParam, kParam},
    {NAMED(SIP_UnSetupCall), "c", kParam, kNone, kGone},
    {NAMED(SIP_SetExtendBody), "c*", kParam, 0, kGone},
    {NAMED(SIP_GetConnectionInfo), "c*", kParam, kGone, kGone},
    {NAMED(SIP_GetRemoteProduct), "c*n", kParam, kParam, kGone},
    {NAMED(SIP_GetRemoteProductVersion), "c*n", kParam, kParam, kGone},
    {NAMED(SIP_SynAppId), "c0", kParam, kNone, kGone},
    {NAMED(SIP_AlertConnection), "c00*", kParam, SIP_E_ERR_WRONG_STATE, kGone},
    {NAMED(SIP_AccpetConnection), "0c", kParam, kNone, kGone},
    {NAMED(SIP_RejectConnection), "c00", kParam, kNone, kGone},
    {NAMED(SIP_DivertCall), "c*0", kParam, kParam, kGone},
    {NAMED(SIP_AbandonConnection), "c", kParam, kNone, kGone},
    {NAMED(SIP_TearDownConnection), "c", kParam, kNone, kGone},
    {NAMED(SIP_ModifyConnection), "c0", kParam, kNone, kGone},
    {NAMED(SIP_AccpetModification), "c", kParam, kNone, kGone},
    {NAMED(SIP_RejectModification), "c0", kParam, kNone, kGone},
    {NAMED(SIP_SendINFODTMF), "c0*", kParam, kParam, kGone},
    {NAMED(SIP_Record), "c0", kParam, kNone, kGone},
    {NAMED(SIP_SendMicMuteState), "c0", kParam, kNone, kGone},
    {NAMED(SIP_SendDialogInfo), "c*", kParam, kParam, kGone},
    {NAMED(SIP_SendINFOEvent), "l0*", kParam, 0, SIP_E_ERR_NO_REG_INSTANCE},
    {NAMED(SIP_SetLocalCap), "c*0", kParam, kParam, kGone},
    {NAMED(SIP_OpenLogicChannel), "c", kParam, kNone, kGone},
    {NAMED(SIP_CloseLogicChannel), "c", kParam, kNone, kGone},
    {NAMED(SIP_GetCommCap), "c*", kParam, SIP_E_ERR_NO_CAPABILITY, kGone},
    {NAMED(SIP_GetCommNoStdCap), "c*", kParam, kParam, kGone},
    {NAMED(SIP_GetVideoOrientType), "c", 0, kNone, 0},
    {NAMED(SIP_OpenAuxChan), "c0", kParam, kNone, kGone},
    {NAMED(SIP_CloseAuxChan), "c", kParam, kNone, kGone},
    {NAMED(SIP_RequsetAuxToken), "c", kParam, kNone, kGone},
    {NAMED(SIP_ReleaseAuxToken), "c", kParam, kNone, kGone},
    {NAMED(SIP_SendAuxVideoTokenRsp), "c0", kParam, kNone, kGone},
    {NAMED(SIP_SendBfcpConfCtrlMsg), "c*n", kParam, SIP_E_ERR_BFCP, kGone},
    {NAMED(SIP_RegSipCallFnS), "*", kNone, kParam, kNone},
    {NAMED(SIP_SendQosInfo), "c*", kParam, kParam, kGone},
    {NAMED(SIP_SendIdrReqInfo), "c0", kParam, kNone, kGone},
    {NAMED(SIP_SendUeCtrlReq), "c", kParam, kNone, kGone},
    {NAMED(SIP_ReportTermConfCap), "c0", kParam, kNone, kGone},
    {NAMED(SIP_ReqServerConfRandomNumber), "0l", kParam, kNone, kParam},
    {NAMED(SIP_CreateServerConf), "*", kParam, 1, kNone},
    {NAMED(SIP_AddServerConfAttendee), "*", kParam, 1, kNone},
    {NAMED(SIP_DropServerConfAttendee), "*", kParam, 1, kNone},
    {NAMED(SIP_ModifyServerConfAttendee), "*", kParam, 1, kNone},
    {NAMED(SIP_ReqServerConfMergerConf), "*", kParam, 1, kNone},
    {NAMED(SIP_ReqServerConfSplitConf), "*", kParam, 1, kNone},
    {NAMED(SIP_EndServerConf), "*", kParam, 1, kNone},
    {NAMED(SIP_OrvConfReq), "*", kParam, kParam, kNone},
    {NAMED(SIP_StopPagingGroup), "l0**", kParam, kParam, kParam},
    {NAMED(SIP_ServerConfSendJoinInfo), "c**", kParam, 1, kGone},
    {NAMED(SIP_StartDataConf), "c", kParam, kNone, kGone},
    {NAMED(SIP_CreateLinkAgeConf), "*", kParam, kParam, kNone},
    {NAMED(SIP_AddLinkAgeConfAttendee), "*", kParam, kParam, kNone},
    {NAMED(SIP_DropLinkAgeConfAttendee), "*", kParam, kParam, kNone},
    {NAMED(SIP_ModifyLinkAgeConfAttendee), "*", kParam, kParam, kNone},
    {NAMED(SIP_BeTranferToLinkageConf), "*", kParam, kParam, kNone},
    {NAMED(SIP_SendLinkageReferResult), "*", kParam, kParam, kNone},
    {NAMED(SIP_SetAccount), "l*0", kParam, kParam, kParam},
    {NAMED(SIP_SetSGNINFO), "l*", kParam, kParam, kParam},
    {NAMED(SIP_SetSGNMNR), "l*", kParam, kParam, kParam},
    {NAMED(SIP_SetSRVMNR), "l*", kParam, kParam, kParam},
    {NAMED(SIP_RegCfgUpdate), "l", kParam, kNone, kParam},
    {NAMED(SIP_SetSipStackCfg), "*", kParam, kParam, kNone},
    {NAMED(SIP_ReconfigAllowCfg), "*", kParam, kParam, kNone},
    {NAMED(SIP_SetUserAgent), "*", kParam, kParam, kNone},
    {NAMED(SIP_SetLBSCfg), "0***", kParam, kParam, kNone},
    {NAMED(SIP_SetNetworkingEnvironment), "0", 0, kNone, kNone},
    {NAMED(SIP_SetNotify180Instead), "0", kParam, kNone, kNone},
    {NAMED(SIP_SetPreOpenChanEnable), "0", 0, kNone, kNone},
    {NAMED(SIP_SetPreventAttackEnable), "0", 0, kNone, kNone},
    {NAMED(SIP_ReConfigSipCfg), "*", kParam, kParam, kNone},
    {NAMED(SIP_SetLocalAddr), "*0", kParam, kParam, kNone},
    {NAMED(SIP_GetLocalAddrInfo), "*", kParam, 0, kNone},
    {NAMED(SIP_CheckPortCanBind), "*", 1, 0, kNone},
    {NAMED(SIP_GetConnLocalIPStr), "c*n", kParam, kParam, kGone},
    {NAMED(SIP_GetAccountLocalIPStr), "l*n", kParam, kParam, kParam},
    {NAMED(SIP_JointCmdInfoResponse), "c0", kParam, kNone, kGone},
    {NAMED(SIP_JointStateNotify), "0**", kParam, kParam, kNone},
    {NAMED(SIP_Init), "*", kNone, kParam, kNone},
    {NAMED(SIP_DeInit), "", 0, kNone, kNone},
    {NAMED(SIP_Shutdown), "l", kParam, kNone, kParam},
    {NAMED(SIP_RegistLogFun), "0", 0, kNone, kNone},
    {NAMED(SIP_SetCompareMode), "0", 0, kNone, kNone},
    {NAMED(SIP_SetVideoBwIncludeAudio), "0", 0, kNone, kNone},
    {NAMED(SIP_SetSrtpEncryptType), "0", 0, kNone, kNone},
    {NAMED(SIP_SetSrtpEncryptSuite), "00", 0, kNone, kNone},
    {NAMED(SIP_ChanResetAllEncrptSuite), "", 0, kNone, kNone},
    {NAMED(SIP_SetSrtpMkiEnable), "0", 0, kNone, kNone},
    {NAMED(SIP_EnableSecureSrtp), "0", 0, kNone, kNone},
    {NAMED(SIP_SetAudioFec), "0", 0, kNone, kNone},
    {NAMED(SIP_SetVideoFec), "00", 0, kNone, kNone},
    {NAMED(SIP_SetVideoSecVersion), "000", 0, kNone, kNone},
    {NAMED(SIP_SetAuxSecVersion), "000", 0, kNone, kNone},
    {NAMED(SIP_SetVideoArqEnable), "00", 0, kNone, kNone},
    {NAMED(SIP_SetAuxArqEnable), "0", 0, kNone, kNone},
    {NAMED(SIP_SetBfcpCfg), "*", kParam, kParam, kNone},
    {NAMED(SIP_SetBfcpLocalAddr), "*", kParam, kParam, kNone},
    {NAMED(SIP_SetBfcpTlsParams), "*", 0, kParam, kNone},
    {NAMED(SIP_SetBFCPLogCfg), "*", 0, kParam, kNone},
    {NAMED(SIP_CfgBfcpSetDSCPValue), "0", 0, kNone, kNone},
    {NAMED(SIP_AsynRecvMsgExt), "*", 0, 0, kNone},
    {NAMED(SIPCFG_StackMsgHdlrProc), "*", 0, 0, kNone},
    {NAMED(SIP_PublishStatus), "l0*", kParam, 0, kParam},
    {NAMED(SIP_Options), "l", kParam, kNone, kParam},
    {NAMED(SIP_Register), "l", kParam, kNone, kParam},
    {NAMED(SIP_Unregister), "l0", kParam, kNone, kParam},
    {NAMED(SIP_GetLineRegState), "l**", kParam, 1, kParam},
    {NAMED(SIP_GetLineCurrentServer), "l*", kParam, kParam, kParam},
    {NAMED(SIP_StopRefreshRegister), "l", kParam, kNone, kParam},
    {NAMED(SIP_StartRefreshRegister), "l", kParam, kNone, kParam},
    {NAMED(SIP_SetRegRefreshFlag), "l", kParam, kNone, kParam},
    {NAMED(SIP_GetRegRefreshFlag), "l*", kParam, kParam, kParam},
    {NAMED(SIP_SendRegisterForSipServerLinkState), "0", kParam, kNone, kNone},
    {NAMED(SIP_Subscribe), "l0*", kParam, kParam, kParam},
    {NAMED(SIP_ReSubscribe), "l", kParam, kNone, kParam},
    {NAMED(SIP_UnSubscribe), "l00*", kParam, SIP_E_ERR_NO_SUBSCRIPTION, SIP_E_ERR_NO_SUBSCRIPTION},
    {NAMED(SIP_PauseRefSubscribe), "l0*", kParam, SIP_E_ERR_NO_SUBSCRIPTION, SIP_E_ERR_NO_SUBSCRIPTION},
    {NAMED(SIP_GetSubState), "l0*", kParam, 1, kParam},
    {NAMED(SIP_GetLineSeizeSubState), "l00*", kParam, 1, kParam},
    {NAMED(SIP_FreeAllSubManager), "l", 0, kNone, 0},
    {NAMED(SIP_DelSubList), "l", 0, kNone, 0},
    {NAMED(SIP_TransferConnection), "cl*", kParam, kParam, kGone},
    {NAMED(SIP_AccpetTransfer), "c", kParam, kNone, kGone},
    {NAMED(SIP_RejectTransfer), "c", kParam, kNone, kGone},
    {NAMED(SIP_SetTlsRootCert), "*", 0, 1, kNone},
    {NAMED(SIP_SetTlsServerCert), "*", 0, 0, kNone},
    {NAMED(SIP_SetTlsServerKeyCert), "*", 0, 0, kNone},
    {NAMED(SIP_SetTlsServerKeyPsw), "*", 0, 0, kNone},
    {NAMED(SIP_SetTlsVersion), "00", 0, kNone, kNone},
    {NAMED(SIP_SetTlsAnonymous), "0", SIP_E_TLS_VERIFY_SERVER, kNone, kNone},
    {NAMED(SIP_setSipCipherList), "*n", 0, 1, kNone},
    {NAMED(SIP_addSipCipherList), "*n", 0, 1, kNone},
    {NAMED(SIP_CfgTptDSetDSCPValue), "0", 0, kNone, kNone},
    {NAMED(SIP_SetUseQub), "0", 0, kNone, kNone},
    {NAMED(SIP_SetZANTTICKTIME), "0", 0, kNone, kNone},
    {NAMED(SIP_Clear3263Cache), "", 0, kNone, kNone},
    {NAMED(SIP_DelUnEstablishedLink), "", 0, kNone, kNone},
    {NAMED(SIP_SessionTimerLenient), "0", 0, kNone, kNone},
    {NAMED(SIP_SetStrictCheckCSEQ), "0", 0, kNone, kNone},
    {NAMED(SIP_ParseHostPort), "**", 0, kParam, kNone},
    {NAMED(SIP_ParseURI), "**", 0, 1, kNone},
    {NAMED(SIP_ParseUriTransport), "**", kParam, 1, kNone},
    {NAMED(SIP_GetUserFromURI), "**n", kParam, 1, kNone},
    {NAMED(SIP_GetAccountFormUri), "**n", 1, 1, kNone},
    {NAMED(SIP_GetURIFromUse), "l***", kParam, 1, 1},
    {NAMED(SIP_SafeNumberConversion), "**n", 0, 1, kNone},
    {NAMED(SIP_LogCallOutNumberPrint), "**n", 0, 1, kNone},
    {NAMED(SIP_GetIpAddrsByLineId), "l**", kParam, 1, 1},
    {NAMED(SIP_SafeStrCpyD), "**n*0", 1, 1, kNone},
    {NAMED(SIP_SafeStrNCpyD), "**nn*0", 1, 1, kNone},
    {NAMED(SIP_Random), "", kNone, kNone, kNone},
    {NAMED(SIP_ConnectionIsExist), "c", 0, kNone, 0},
    {NAMED(SIP_DisplayByCmd), "00***", kParam, kParam, kNone},
};

// `expected` names the column, such as &Export::withNull. A mismatch is reported with the export's
// name and the remaining rows still run.
void ExpectResults(uint32_t Export::*expected, const Arguments& given) {
  for (const Export& row : kExports) {
    // Skips the call itself, not just the comparison.
    if (row.*expected == kNone) continue;
    EXPECT_EQ(row.call(row.kinds, given), row.*expected) << row.name;
  }
}

class Exports : public SoakTest {
 protected:
  // Returns the call's id.
  uint32_t RegisterAndTakeACall() {
    // Expectations, since an ASSERT cannot be used in a function that returns a value. If no call
    // arrives, at(0) below throws and ends the test.
    EXPECT_EQ(StartBriskly(), SIP_E_OK);
    EXPECT_TRUE(RegisterLine(*this));
    remote.Dial();
    remote.Converse();
    return local.calls.at(0).id;
  }
};

// Compares both ways: an export without a row fails, and so does a row whose name is not exported.
// A map that cannot be read gives an empty set, which fails too.
TEST_F(Exports, AreAllInTheTable) {
  std::set<std::string> exported;
  std::ifstream map(BuiltFile("exports.map"));
  for (std::string word; map >> word;) {
    // Takes words such as "SIP_Init;" and drops the semicolon. Braces and labels in the map do not
    // match.
    if (word.starts_with("SIP") && word.ends_with(";")) exported.insert(word.substr(0, word.size() - 1));
  }
  std::set<std::string> listed;
  for (const Export& row : kExports) listed.insert(row.name);
  EXPECT_EQ(listed, exported);
  FIGURE("%zu exports", listed.size());
}

TEST_F(Exports, BeforeTheStartAndAfterTheStop) {
  ExpectResults(&Export::whenStopped, {});
  // The call is still up when the library stops, so its id was valid a moment before.
  const uint32_t call = RegisterAndTakeACall();
  Stop();
  ExpectResults(&Export::whenStopped, {.call = call});
  // The table has no results for this mix, so none are compared: each export only has to return.
  // Rows marked kNone are called here too, SIP_Init with a null configuration among them.
  for (const Export& row : kExports) row.call(row.kinds, {.call = call, .nullPointers = true});
  EXPECT_EQ(Start(), SIP_E_OK);  // Which also undoes the settings made above.
}

TEST_F(Exports, WithNullPointers) {
  // The call is set up while the arguments are built, so it is live before the first row runs. The
  // line stays 0, the registered one.
  ExpectResults(&Export::withNull, {.call = RegisterAndTakeACall(), .nullPointers = true});
  // Gives anything the rows set off time to reach the peer, before the call is found to be still
  // open.
  remote.Converse();
  EXPECT_EQ(local.OpenCount(), 1U);
}

TEST_F(Exports, WithStaleIds) {
  const uint32_t ended = RegisterAndTakeACall();
  remote.HangUpAll();
  remote.Converse();
  // A second call is live while the first one's id is used, so an export that mistook one for the
  // other would disturb it.
  remote.Dial();
  remote.Converse();
  // A copy, as the peer goes on counting in its own.
  const auto requestsBefore = remote.requestCounts;
  ExpectResults(&Export::withStaleId, {.call = ended, .line = SIP_D_MAX_LINE});
  // Ids that were never given out, and one that names the line's registration.
  for (const uint32_t id : {0U, UINT32_MAX, SipMngIds(SipMngType::Registration).at(0)}) {
    for (const Export& row : kExports) {
      // Only that the exports return and leave the live call alone is checked, so the results are
      // dropped. Passing over kNone keeps SIP_Init and SIP_DeInit out of the loop.
      if (row.withStaleId != kNone) row.call(row.kinds, {.call = id, .line = UINT32_MAX});
    }
  }
  remote.Converse();
  // Equal counts show that no stale id made the library send a request.
  EXPECT_EQ(remote.requestCounts, requestsBefore);
  EXPECT_EQ(local.OpenCount(), 1U);
}

}  // namespace
