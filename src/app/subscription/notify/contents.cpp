/*
 * Reads the NOTIFYs of the event packages and passes what they say to the host or to the
 * registration code. A reader that needs the content wraps the message in a Body, which fetches
 * the text, inflates it and later wipes it, then has a parser fill a local structure and reports
 * that by line or manager id. The structures live on the stack, so the pointers handed over hold
 * only during the call. The readers for an ended subscription take nothing from the message and
 * report a fixed outcome instead. After a report, a reader goes on with a copied id and not with
 * the subscription.
 */
#include "app/subscription/notify/contents.h"

#include <algorithm>

#include "app/headers/bodies.h"
#include "app/registration/directory.h"
#include "app/subscription/bodies/dialog_info.h"
#include "app/subscription/bodies/gzip.h"
#include "app/subscription/bodies/presence.h"
#include "app/subscription/bodies/text_bodies.h"
#include "app/subscription/bodies/yeb.h"
#include "app/subscription/notify/host_notices.h"
#include "app/subscription/notify/registration_events.h"
#include "app/subscription/shared_appearance.h"
#include "app/subscription/subscriber/results.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "host/post.h"
#include "platform/crypto/base64.h"
#include "platform/os/bounded.h"
#include "platform/util/number.h"

namespace {

// Base64 writes three bytes as four characters, so no padded text that holds anything is shorter
// than this.
constexpr size_t kBase64Quantum = 4;

// One gzip entry is enough, wherever it stands in the list; the other codings are not looked at.
// Without the header, the body is taken as uncompressed.
bool IsGzipEncoded(const SipMsg& message) {
  const auto* codings = SipDsmGetHdrFromMsg<SipHdrId::ContentEncoding>(message);
  return codings != nullptr && std::ranges::any_of(codings->Items(), [](const SipEncoding* coding) {
           return coding->iEncodingType == SipEncodingType::Gzip;
         });
}

// The body of a NOTIFY, inflated when it came compressed, and its type. The text is wiped afterwards, since it may
// hold a password. A body that cannot be inflated counts as none.
class Body {
 public:
  // The order inside the last initializer matters: SipGetBody fills `text_` first, so that
  // `text_.size()` is then the length as received. If inflating fails, the compressed bytes stay
  // in `text_` but `present_` is false.
  explicit Body(const SipMsg& notify)
      : type_(SipDsmGetHdrFromMsg<SipHdrId::ContentType>(notify)),
        present_(SipGetBody(notify, text_) == kOk && (!IsGzipEncoded(notify) || Inflate(text_.size()))) {}
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;
  ~Body() { Wipe(); }

  // Also true for a body that came without a Content-Type, for which Type() is null. Readers that
  // take the text as it is test this one; those that choose by type go through Type() or Is().
  explicit operator bool() const { return present_; }
  const std::string& Text() const { return text_; }
  // Null also when there is no body.
  const SipMediaType* Type() const { return present_ ? type_ : nullptr; }

  // The model has one value, Other, for all subtypes that it does not know, so the kind alone
  // would let any of them match another. For Other the text therefore decides too. Type() is
  // tested first because `type_` may be null.
  bool Is(const SipToken<SipMediaSubType>& subtype) const {
    return Type() != nullptr && type_->iSubMediaType == subtype.enKind &&
           (subtype.enKind != SipMediaSubType::Other || SipSmView(type_->pstrSubMediaType) == subtype.strOther);
  }
  // The form with one argument accepts the subtype under any top-level type; this one checks both.
  // Is(subtype) has to come first, as it is what rules out a null `type_`.
  bool Is(SipMediaTypeKind kind, const SipToken<SipMediaSubType>& subtype) const {
    return Is(subtype) && type_->iMediaType == kind;
  }

  // Leaves a text that is not base64 as it is, and returns false.
  bool DecodeBase64() { return Replace(JOV_BASE64Decode(text_)); }
  // `encodedLength` is that of the body as it came. Leaves a text that does not inflate as it is, and returns false.
  bool Inflate(size_t encodedLength) { return Replace(sipSubDecodeGzip(text_, encodedLength)); }

 private:
  void Wipe() { OsWipe(text_.data(), text_.size()); }
  // A missing or empty result leaves `text_` as it was, which lets a caller go on with the
  // original. The old text is overwritten before the swap, because the destructor will see only
  // the new one.
  bool Replace(std::optional<std::string> text) {
    if (!text || text->empty()) return false;
    Wipe();
    text_.swap(*text);
    OsWipe(text->data(), text->size());
    return true;
  }

  // Has to stay declared before `present_`, whose initializer writes into it: members are
  // initialized in the order of declaration, whatever order the constructor lists.
  std::string text_;
  const SipMediaType* type_;
  bool present_;
};

// A Yeb server may send its bytes either way.
void DecodeIfBase64(Body& body) {
  // The decoding is done in the argument, so this line does more than log. When the text is not
  // base64, the body keeps its bytes and the parser gets them as they came.
  APP_LOG_DEBUG("%s", body.DecodeBase64() ? "notify body with base64!" : "notify body maybe not base64!");
}

// The count comes from the contacts alone; the details have none of their own.
void ReportPresence(uint32_t id, const SipPresenceList& list) {
  SipMngPresenceNotifyProc(id, {.ulCount = static_cast<uint32_t>(list.astContacts.size()),
                                .pastContacts = list.astContacts.data(),
                                .pastDetails = list.astDetails.data()});
}

// A list that fails to parse is dropped whole, even if some contacts had been read by then.
void ReportYebOnline(uint32_t id, Body& body) {
  DecodeIfBase64(body);
  SipYebOnlineList list;
  if (sipSubProcessQZYebOnlineBody(body.Text(), list) != kOk) {
    APP_LOG_ERROR("Process QZYebOnlineBody fail!");
    return;
  }
  SipMngYebOnlineNotifyProc(id, {.bIsLastPack = list.bIsLastPack,
                                 .uContactCount = static_cast<uint32_t>(list.astContacts.size()),
                                 .pstContactInfo = list.astContacts.data()});
}

// The host gets a pointer to this local, whose password is overwritten as soon as the call
// returns, so it has to copy what it wants to keep. The wipe stands after both branches because a
// parser that failed may already have filled the password in.
void ReportNetAddress(uint32_t id, Body& body) {
  APP_LOG_INFO("tavrel-yeb-netaddr [%zu]", body.Text().size());
  DecodeIfBase64(body);
  SipEUANetAddr directory{};
  if (sipSubProcessQZYebNetAddrBody(body.Text(), directory) == kOk) {
    SipMngNetAddrNotifyProc(id, {&directory, 1});
  } else {
    APP_LOG_ERROR("Process QZYeb netaddr Body fail!");
  }
  OsWipe(directory.acPassword, sizeof directory.acPassword);
}

// Base64 is required here, unlike in the Yeb bodies, where a text that does not decode is parsed
// as it is. A decoded text that yields no type is not reported.
void ReportAuthType(uint32_t id, Body& body) {
  APP_LOG_INFO("auth type [%s][%zu]", body.Text().c_str(), body.Text().size());
  if (!body.DecodeBase64()) {
    APP_LOG_ERROR("Process AuthType Body fail!");
  } else if (const std::optional<uint8_t> type = sipSubProcessAuthTypeBody(body.Text())) {
    SipMngNotifyAuthTypeProc(id, *type);
  }
}

// A header that begins with an index record belongs to a call, and says nothing of the line's state.
void ReportAppearances(const SipManager& subscription, const SipMsg& notify, size_t count) {
  // `count` must be at least 1, since the first record is read below.
  std::vector<SipScaCallInfo> records(count);
  if (sipMngProcessCallInfoHdr(notify, records) == kOk && records.front().bIsIndex == 0) {
    SipMngCallInfoNotifyProc(subscription, records);
  }
}

}  // namespace

void SipSubOnPresence(SipManager& subscription, const SipMsg& notify) {
  Body body(notify);
  const SipMediaType* type = body.Type();
  // Null for a missing body, for one that did not inflate and for one without a Content-Type. The
  // pointer stays good through the decoding below, which replaces only the text.
  if (type == nullptr) return;
  if (type->iSubMediaType == SipMediaSubType::Other) {
    APP_LOG_INFO("humm: contenttype[%d][%zu]", Number(type->iSubMediaType), SipSmView(type->pstrSubMediaType).size());
  }
  const uint32_t id = subscription.ulId;
  SipPresenceList list;
  if (body.Is(SipMediaTypeKind::Application, SipMediaSubType::PidfXml)) {
    if (sipSubProcessPresenceXmlBody(body.Text(), list) == kOk) ReportPresence(id, list);
  } else if (body.Is(SipMediaTypeKind::Multipart, SipMediaSubType::Related)) {
    const std::string_view boundary = SipSmView(type->pstrBoundary);
    if (sipSubProcessPresenceXmlMultiPartBody(body.Text(), boundary, list) == kOk) ReportPresence(id, list);
  } else if (body.Is(SipMediaTypeKind::Application, "x-gzip+base64") && body.Text().size() >= kBase64Quantum) {
    // Taken before the decoding, which replaces the text: Inflate wants the length as received. A
    // body of 400 characters decodes to at most 300 bytes, but 400 is what gets passed.
    const size_t encodedLength = body.Text().size();
    if (body.DecodeBase64() && body.Inflate(encodedLength)) {
      sipSubProcessMultiPidfXmlBody(body.Text(), list);
      ReportPresence(id, list);
    }
  } else if (body.Is(SipMediaTypeKind::Application, "tavrel-yeb-online-notify") &&
             body.Text().size() > kBase64Quantum) {
    // Needs at least five characters, while the gzip branch is content with four; a shorter body
    // of this type ends in the warning below.
    ReportYebOnline(id, body);
  } else {
    APP_LOG_WARNING("media type [%d:%d] unsupported currently", Number(type->iMediaType), Number(type->iSubMediaType));
  }
}

// A dialog NOTIFY is reported through the presence callback, as a single contact without details.
// The line is filled in here and the rest is left to the parser.
void SipSubOnDialog(SipManager& subscription, const SipMsg& notify) {
  const Body body(notify);
  SipPresenceContact party = {.ulLineId = subscription.Line()};
  if (body.Is(kSipDialogInfoSubtype) &&
      sipSubProcessDialogXmlBody(body.Text(), subscription.stSubscribeManager.ulNotifyVersion, party) == kOk) {
    SipMngPresenceNotifyProc(subscription.ulId, {.ulCount = 1, .pastContacts = &party});
  }
}

// Nothing is read from the last NOTIFY; the watched party is simply reported as offline.
void SipSubOnDialogTerminated(SipManager& subscription, const SipMsg&) { SipSubReportPartyOffline(subscription); }

void SipSubOnMessageSummary(SipManager& subscription, const SipMsg& notify) {
  const Body body(notify);
  SipMsgSummary summary{};
  uint32_t count = 0;
  // Only the subtype is compared here, not the top-level type.
  if (body.Is(SipMediaSubType::SimpleMessageSummary) && SipProcessSimpleMsgBody(body.Text(), summary, count) == kOk) {
    SipMngSimpleMessageSummaryProc(subscription.ulId, count, summary);
  }
}

void SipSubOnReginfo(SipManager& subscription, const SipMsg& notify) {
  const Body body(notify);
  // No body counts as success, so that only a document that could not be processed is logged.
  const uint32_t result = body ? sipXmlProcessReginfo(subscription, body.Text()) : kOk;
  if (result != kOk) APP_LOG_ERROR("sipXmlProcessReginfo Error iRet =%#08x\n", result);
}

void SipSubOnServiceRights(SipManager& subscription, const SipMsg& notify) {
  // The text goes out whatever its type. It is declared in the `if` so that it outlives the call
  // that borrows its characters.
  if (const Body body(notify); body) SipMngServiceRightsProc(subscription.ulId, body.Text().c_str());
}

void SipSubOnUaProfile(SipManager& subscription, const SipMsg& notify) {
  if (const Body body(notify); body) SipMngUaProfileProc(subscription.ulId, body.Text().c_str());
}

void SipSubOnCallInfo(SipManager& subscription, const SipMsg& notify) {
  ReportAppearances(subscription, notify, SIP_D_MAX_APPEARANCE);
}

void SipSubOnCallInfoTerminated(SipManager& subscription, const SipMsg&) {
  // Made up here, not read from the message: appearance 1 stands as unsubscribed.
  const SipScaCallInfo record = {.enAppearanceState = SIP_E_APPEARANCE_UNSUBSCRIBED, .lAppearanceIndex = 1};
  SipMngCallInfoNotifyProc(subscription, {&record, 1});
}

void SipSubOnCallInfoUnsubscribed(SipManager& subscription, const SipMsg& notify) {
  // Cleared before the report, so that the flag is already off when the host is called. Only one
  // record is read in this case.
  subscription.stSubscribeManager.bRetryAfterFailure = false;
  ReportAppearances(subscription, notify, 1);
}

void SipSubOnLineSeize(SipManager& subscription, const SipMsg&) { SipMngLineSeizeNotifyProc(subscription, false); }

void SipSubOnLineSeizeTerminated(SipManager& subscription, const SipMsg&) {
  SipMngLineSeizeNotifyProc(subscription, true);
}

void SipSubOnLineSeizeUnsubscribed(SipManager& subscription, const SipMsg&) {
  SipMngUnSubscriberResultProc(subscription, kOk);
}

void SipSubOnCallCompletion(SipManager& subscription, const SipMsg& notify) {
  // An active NOTIFY without a body is not reported, whereas the end of the subscription is, with
  // an empty text.
  if (const Body body(notify); body) SipMngCallCompletionProc(subscription, false, body.Text());
}

void SipSubOnCallCompletionTerminated(SipManager& subscription, const SipMsg&) {
  SipMngCallCompletionProc(subscription, true, {});
}

void SipSubOnNetAddress(SipManager& subscription, const SipMsg& notify) {
  const uint32_t id = subscription.ulId;
  // The Body ends with this statement, so its text is wiped before the host is asked to end the
  // subscription. That request follows whether or not the address could be read: one NOTIFY is all
  // that is wanted.
  if (Body body(notify); body.Type() != nullptr) ReportNetAddress(id, body);
  if (HostNotify(&SipCallFnS::pfnEndDirectorySubscription, SipMngLineOf(id)) != kOk) {
    APP_LOG_ERROR("UnSubrcribe corp dir failed!");
  }
}

void SipSubOnNetAddressTerminated(SipManager&, const SipMsg&) { APP_LOG_INFO("netaddr  need add code"); }

void SipSubOnAuthType(SipManager& subscription, const SipMsg& notify) {
  const uint32_t id = subscription.ulId;
  // Set before the host is called, because the subscription may be gone afterwards; from then on
  // only the copied id is used. The release is posted, not done here, since the caller is still
  // working with the manager, and it is posted even when the body is missing or unreadable.
  subscription.stSubscribeManager.bReleasePosted = true;
  if (Body body(notify); body.Type() != nullptr) ReportAuthType(id, body);
  HostPost(HostMsgId::ReleaseManager, id, 0);
}
