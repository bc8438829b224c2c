// The transaction layer's result codes.
#pragma once

#include <cstdint>

#include "base/result.h"

constexpr uint32_t kTxnTimerGroupFailed = 6;
constexpr uint32_t kTxnNotCancellable = 19;  // The INVITE already has its final response.
constexpr uint32_t kTxnBadStatus = 40;
constexpr uint32_t kTxnWrongMethod = 41;
constexpr uint32_t kTxnSequenceDiffers = 47;
constexpr uint32_t kTxnMethodDiffers = 48;
constexpr uint32_t kTxnProtocolDiffers = 49;
constexpr uint32_t kTxnVersionDiffers = 50;
constexpr uint32_t kTxnHostDiffers = 51;
constexpr uint32_t kTxnPortDiffers = 52;
constexpr uint32_t kTxnTransportDiffers = 53;
constexpr uint32_t kTxnRefusedByUser = 60;
constexpr uint32_t kTxnPoolEmpty = 61;

constexpr uint32_t kTxnSlotEmpty = 4001;
constexpr uint32_t kTxnNoHandler = 4002;    // The state does not accept the event.
constexpr uint32_t kTxnBadArgument = 4003;  // Also a context, an object or an owner that is wrong.
constexpr uint32_t kTxnNoEvent = 4004;
constexpr uint32_t kTxnNoType = 4005;
constexpr uint32_t kTxnNoBlock = 4006;
constexpr uint32_t kTxnHeaderMissing = 4007;
constexpr uint32_t kTxnNotFound = 4008;
constexpr uint32_t kTxnNoMethod = 4009;
constexpr uint32_t kTxnTagFailed = 4011;
constexpr uint32_t kTxnNotInUse = 4012;  // Or terminated by its user.
constexpr uint32_t kTxnCreateFailed = 4013;
constexpr uint32_t kTxnResponseFailed = 4014;
constexpr uint32_t kTxnSduCopyFailed = 4015;
constexpr uint32_t kTxnCopyFailed = 4016;
constexpr uint32_t kTxnRfc2543Mismatch = 4017;
constexpr uint32_t kTxnAppendFailed = 4018;
constexpr uint32_t kTxnWrongMessageKind = 4019;
constexpr uint32_t kTxnBadType = 4020;
constexpr uint32_t kTxnBranchCopyFailed = 4021;
constexpr uint32_t kTxnInsertFailed = 4022;
constexpr uint32_t kTxnTimerFFailed = 4023;
constexpr uint32_t kTxnUserTimerFailed = 4024;
constexpr uint32_t kTxnTimerBFailed = 4025;
constexpr uint32_t kTxnNoLocalHost = 4026;

// The status of the local response to a request that the transport could not send.
constexpr int32_t kSipTxnStatusTransportError = 499;
