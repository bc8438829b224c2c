// What each event package does with a NOTIFY: the readers in the table of event_packages.cpp. A body that cannot be
// read is logged and not reported.
#pragma once

#include "app/core/manager.h"
#include "message/model/message.h"

inline constexpr char kSipDialogInfoSubtype[] = "dialog-info+xml";

using SipSubNotifyReader = void(SipManager& subscription, const SipMsg& notify);

SipSubNotifyReader SipSubOnPresence;
SipSubNotifyReader SipSubOnDialog, SipSubOnDialogTerminated;
SipSubNotifyReader SipSubOnMessageSummary;
SipSubNotifyReader SipSubOnReginfo;
SipSubNotifyReader SipSubOnServiceRights;
SipSubNotifyReader SipSubOnUaProfile;
SipSubNotifyReader SipSubOnCallInfo, SipSubOnCallInfoTerminated, SipSubOnCallInfoUnsubscribed;
SipSubNotifyReader SipSubOnLineSeize, SipSubOnLineSeizeTerminated, SipSubOnLineSeizeUnsubscribed;
SipSubNotifyReader SipSubOnCallCompletion, SipSubOnCallCompletionTerminated;
SipSubNotifyReader SipSubOnNetAddress, SipSubOnNetAddressTerminated;
SipSubNotifyReader SipSubOnAuthType;
