// Turns received text into messages and values of the message model. Nothing is written to the text and no state is
// kept between calls.
//
// Every `text` here is followed by two NUL bytes that its size counts; the last two bytes are never read.
#pragma once

#include <cstdint>
#include <string_view>

#include "message/decoder/result.h"
#include "message/model/message.h"
#include "message/model/sdu.h"

struct SipParseResult {
  uint32_t ulConsumed;  // Up to, but without, the empty line that ends the headers.
  SipDecodeRemarks stRemarks;
  SipHdrErrDetail stError;  // `where` and `line` are written only on a failure.
};

// What the decoding of a single value reports.
struct SipParseDetail {
  SipHdrErrDetail stError;
  uint32_t ulConsumed;
};

// Until SipParseInit, headers that were kept raw cannot be read and the two header-block decoders give kSipFailure.
uint32_t SipParseInit(SipMemCp* memCp);
void SipParseDeInit();

// Decodes the start line and the headers into `msg`, which must be empty; the body is left to the caller. Headers
// outside `decodeMask` are kept raw, and one that is malformed is kept as a decode-failed line. The failures are:
//   kSipBadArgument        a size out of range, or too much or nothing but leading white space
//   kSipParseBadStartLine  the message's kind and method are set as far as they were read
//   kSipFailure            a line that is no header, or too many lines
//   kSipParseNulByte, kSipNoMemory
// After a failure, the message holds what came before it.
uint32_t SipParseNwMsg(const SipHdrSet& decodeMask, std::string_view text, SipMsg& msg, SipParseResult& result);

// Decodes the header block of a body part into the empty `headers`, and adds its length to `consumed`. A malformed
// content header is dropped.
uint32_t SipParseHdrList(SipMemCp* memCp, std::string_view text, SipMimeHdrs& headers, uint32_t& consumed);

// The message model's decode-on-demand hook: a new value in the message's memory, or null.
void* SipParseUndecodedHdr(SipHdrId id, const SipMsg& msg);

// These overwrite `value` or `out`, and the detail. After a failure the record holds what had been read, and the
// caller frees its content as it would a whole one.

// `text` starts at the value, and `value` is a SipHdrValue<id>.
uint32_t SipParseHeader(SipMemCp* memCp, SipHdrId id, std::string_view text, void* value, SipParseDetail& detail);
// host [":" port]. A text without a host succeeds with SipHostType::None.
uint32_t SipParseHostPort(SipMemCp* memCp, std::string_view text, SipHostPort& out, SipParseDetail& detail);
// A URI of any scheme.
uint32_t SipParseUri(SipMemCp* memCp, std::string_view text, SipAddrSpec& out, SipHdrErrDetail& detail);
