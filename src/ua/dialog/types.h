// The states and events of dialogs, and who uses one. The numbers appear in logs and backup records.
#pragma once

#include <cstdint>

#include "base/result.h"

namespace ua {

enum class DialogState : uint32_t { Idle, ClientTrying, ServerTrying, ClientEarly, ServerEarly, Active, Terminate };

// "DlgCreate" stands for INVITE, SUBSCRIBE and REFER, also inside a dialog; "ByPass" for every method but those
// and BYE.
enum class DialogEvent : uint32_t {
  DlgCreateReq_App,
  ByPassReq_App,
  ByeReq_App,
  CancelReq_App,
  DlgCreateProvResp_App,
  DlgCreateCfmResp_App,
  DlgCreateRejResp_App,
  ByPassResp_App,
  ByeResp_App,
  DlgCreateReq_Nw,
  ByPassReq_Nw,
  ByeReq_Nw,
  DlgCreateProvResp_Nw,
  DlgCreateCfmResp_Nw,
  DlgCreateRejResp_Nw,
  ByPassResp_Nw,
  ByeResp_Nw,
  None,
};

enum class DialogUserType : uint32_t { Session = 1, Subscription = 2, None = 3 };

// A session or a subscription, by the index of its control block.
struct DialogUser {
  DialogUserType enType = DialogUserType::None;
  uint32_t ulObjId = kSipNullU32;

  bool operator==(const DialogUser&) const = default;
};

enum class DialogCreator : uint32_t { Invite, Subscribe, Refer };
enum class CallerType : uint32_t { Local, Network };  // Whose request created the dialog.
enum class TxnType : uint32_t { Client, Server };

// Whether a request that gets 503, or times out, is sent to the next target.
enum class RetryOption : uint32_t { Allowed, Never, WhileTrying };

}  // namespace ua
