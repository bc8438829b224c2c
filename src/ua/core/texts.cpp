/*
 * Turns the numeric marks for Warning and Reason into the quoted texts that go into those headers,
 * and picks the mark for a header that a request lacks or that cannot be read. Three constant
 * tables hold the texts, and the enum values are positions in them, so the enums and the tables
 * must change together. One Warning number space covers all three: its own texts first, then the
 * Reason texts, then the texts for unreadable headers. Lookups return views of string literals,
 * which stay valid for the life of the program and need no freeing.
 */
#include "ua/core/texts.h"

#include "platform/util/number.h"

namespace ua {
namespace {

// Indexed by the value of Warning, so the order is that of the enum: MandatoryHeaderAbsent is 11
// and finds the twelfth text. The double quotes are part of each text, because the header syntax
// wants a quoted string and callers get it ready to insert. Adjacent literals without a comma join
// into one entry, as the text for ContactNotSips does on purpose. A text is no key back to its
// number: 81 and 117 share the same words.
constexpr std::string_view kWarnings[] = {
    "\"Merged request received from network\"",
    "\"Invite received on non-Invite Dialog\"",
    "\"Invalid condition\"",
    "\"Bad request\"",
    "\"Call leg Id doesn't match\"",
    "\"Txn user error (Dialog error)\"",
    "\"Dialog handler error\"",
    "\"Invalid service provider connection Id\"",
    "\"To tag present\"",
    "\"Unknown error\"",
    "\"Subscription doesn't exist\"",
    "\"Mandatory header absent\"",
    "\"Method not allowed\"",
    "\"Invalid Uri scheme\"",
    "\"Unsupported extension\"",
    "\"Unsupported event\"",
    "\"Method not implemented\"",
    "\"Body size shorter than given Content-Length\"",
    "\"Sequence number in CSeq is invalid\"",
    "\"P-Preferred-ID usage error\"",
    "\"P-Asserted-ID usage error\"",
    "\"Session interval smaller than entity support MinSE or less than 90 sec\"",
    "\"MinSE value too small\"",
    "\"Request has more than one ReferredBy header\"",
    "\"Request has more than one Replaces header\"",
    "\"Replaces header is present in a non-Invite message\"",
    "\"Request has more than one ReferTo header\"",
    "\"No Dialog match\"",
    "\"Invalid request on Dialog\"",
    "\"Invalid state or event in Dialog\"",
    "\"Inner process fails in Dialog\"",
    "\"No Dialog resource exist\"",
    "\"Unexpected message received\"",
    "\"Send to application failed\"",
    "\"Internal processing error\"",
    "\"Internal processing error in DIM component\"",
    "\"Dialog can't process for termination of Dialog\"",
    "\"Dialog receive Invite message in server early state\"",
    "\"Dialog receive terminate message from peer in early state\"",
    "\"Dialog receive request message in terminate state\"",
    "\"Dialog user process fails\"",
    "\"Request terminated due to Dialog deletion\"",
    "\"Subscribe created dialogs can not be terminated by Bye request\"",
    "\"Refer event not allowed in Subscribe request\"",
    "\"Notify does not match any subscription\"",
    "\"No To tag in Mid-dialog request\"",
    "\"No match found for received Prack request\"",
    "\"No Prack received for the sent 1XX\"",
    "\"Request sent pending\"",
    "\"Invite recvd when processing reinvite\"",
    "\"Cancel recvd on reinvite\"",
    "\"Not enough Dialog independent resources to handle request\"",
    "\"Not enough Dialog resources to handle request\"",
    "\"Not enough Dialog transaction info resources to handle request\"",
    "\"Request or Response can not clone Dialog as it is too late\"",
    "\"Dialog internal processing error\"",
    "\"No matching dialog to replace\"",
    "\"Replace of dialog not allowed\"",
    "\"Call leg or Transaction does not exist\"",
    "\"Wild carded contact error\"",
    "\"More than one contact header is not allowed\"",
    "\"Glare Bye condition encountered\"",
    "\"Invalid refresher parameter in Session Expires header\"",
    "\"Hllm query failed\"",
    "\"No response to refresh request from peer\"",
    "\"Session terminated by app\"",
    "\"Response validation failed\"",
    "\"Mid dialog request received for which stack does not have dialog\"",
    "\"Mid dialog request matched but dialog Cb not in use or invalid\"",
    "\"Spiral request handling failed\"",
    "\"Spiral feature not supported\"",
    "\"Clone request handling failed\"",
    "\"Clone feature is not supported\"",
    "\"Half matched request is neither cloning nor spiral request\"",
    "\"Matched to invalid LwSum Cb\"",
    "\"Cancel request received after dialog active state\"",
    "\"Branch Id of cancel does not match to Re-Invite\"",
    "\"To tag present for DIM request\"",
    "\"To tag present for new Dialog creating request\"",
    "\"Register request having user info\"",
    "\"To tag present for new Subscribe request\"",
    "\"Event header absent\"",
    "\"Dialog creating request received in invalid session state\"",
    "\"Request terminated due to internal termination of dialog\"",
    "\"Waiting for Ack request from app and Invite request received\"",
    "\"Invite glare condition\"",
    "\"Update glare condition\"",
    "\"Notify request can not clone non refer or subscribe dialog\"",
    "\"Notify request is send by uac\"",
    "\"Subscribe request is send by uas\"",
    "\"Extension method not supported\"",
    "\"Invite or Re-Invite request received in by server before sending 1xx response\"",
    "\"Delayed Invite request is received\"",
    "\"Lwsum supports only one spiral\"",
    "\"Lwsum does not support cloning\"",
    "\"Pure DIM request received inside Dialog\"",
    "\"Server early state merged request is received\"",
    "\"Feature not supported\"",
    "\"Not able to find subscription for sum independent method\"",
    "\"No response from peer\"",
    "\"Strict messaging error detected\"",
    "\"Invalid Uri for Record-Route or Route header\"",
    "\"'norefersub' option unsupported\"",
    "\"Re-Invite Cancel response received, no final response to Re-Invite\"",
    "\"No response to modify Invite request\"",
    "\"Bye sent by app (cached) Bye received from nw\"",
    "\"Dialog create or target refresh request received R-Uri or Route header has sips uri but contact header does not "
    "have sips uri\"",
    "\"Dialog Create failure\"",
    "\"Create Dialog Txn Info failure\"",
    "\"Allow header processing failed\"",
    "\"Dlg Deletion pending on Hllm result\"",
    "\"Update Recvd when processing an update req\"",
    "\"Cancel received on initial invite\"",
    "\"Cancel received on cached reinvite\"",
    "\"pFnSipUaLiSfRequestAckReq Callback is NULL\"",
    "\"pFnSipUaLiSfRequestAckReq failed\"",
    "\"Cancel request received for which transaction does not exist and From Tag does not match to dialog\"",
    "\"Event header absent\"",
    "\"Feature not supported by application\"",
    "\"Session Expire value smaller than MinSE of request\"",
    "\"Non register request with wild card contact or have more than one contact\"",
    "\"Dialog corresponding to CallId doesnot exist\"",
    "\"Cookie Missing in Request \"",
    "\"Invalid CSeq in Spiral Req \"",
    "\"Failed to process cached reinvite\"",
    "\"Dialog match failed due to wrong cookie value\"",
};
// Stops the build when an entry is added, lost or merged by a missing comma: the table must have
// exactly 126. It sees only the count, so two swapped entries would pass and give each other's
// text.
static_assert(std::size(kWarnings) == Number(Warning::FirstReason));

// Indexed by the value of Reason, from 0 to 26. The same entries serve the Warning values 126 to
// 152, which are the Reason values shifted by FirstReason, so an insertion here moves
// Warning::None and everything after it too.
constexpr std::string_view kReasons[] = {
    "\"No Remote Tuple to Send Request\"",
    "\"Temporarily Unavailable\"",
    "\"Server Internal Error\"",
    "\"Dlg Delete All Txn Info\"",
    "\"Request Terminated\"",
    "\"Uac not Support 100Rel\"",
    "\"INVITE 2XX dropped during validity check\"",
    "\"Retrans Failure for ICMP\"",
    "\"ACK Sending Error\"",
    "\"INVITE 2XX after Cancel has been Sent by APP\"",
    "\"Wait Peer Ack Timeout for INVITE\"",
    "\"Wait User Ack Timeout\"",
    "\"Wait Final Response Timeout\"",
    "\"Timeout during early Dialog\"",
    "\"Reliable Provisional Response Problem\"",
    "\"Session Timer Expires Timeout\"",
    "\"Session Timer Check Message Failed for INVITE 2xx\"",
    "\"INVITE 2XX after Cancel rsp has been received\"",
    "\"Wait Peer Ack Timeout for RE-INVITE\"",
    "\"Wait PRACK Timeout for 100Rel\"",
    "\"Session Timer Check Message Failed for UPDATE 2xx\"",
    "\"INVITE 1XX dropped during validity check\"",
    "\"RE-INVITE 2XX dropped during validity check\"",
    "\"RE-INVITE 1XX dropped during validity check\"",
    "\"Cloned 2XX dropped due to strict check\"",
    "\"Cloned 1XX dropped due to strict check\"",
    "\"Session timer retry times exceeded\"",
};
// None is the count of the texts as well as the mark for no text, so it must remain the last
// Reason.
static_assert(std::size(kReasons) == Number(Reason::None));

// One row for each Warning from UnreadableEvent on, in the same order, since the row number
// becomes part of the Warning value. The row with SipHdrId::None ends the search and serves the
// headers that have no row of their own, so it must stay last.
constexpr struct {
  SipHdrId enHeader;
  std::string_view strText;
} kUnreadable[] = {
    {SipHdrId::Event, "\"Event header undecipherable\""},
    {SipHdrId::SubscriptionState, "\"Subscription-State header undecipherable\""},
    {SipHdrId::Contact, "\"Contact header undecipherable\""},
    {SipHdrId::ReferTo, "\"Refer-To header undecipherable\""},
    {SipHdrId::RAck, "\"RAck header undecipherable\""},
    {SipHdrId::None, "\"Mandatory header undecipherable\""},
};
// Six rows for the values 154 to 159: 160 - 153 - 1 = 6. Both None and End lie outside the range.
static_assert(std::size(kUnreadable) == Number(Warning::End) - Number(Warning::None) - 1);

}  // namespace

// Splits the number space by range. Values below 126 index the Warning texts directly, values
// between None and End the unreadable headers, and whatever remains is taken for a Reason. No
// value reads outside a table, since the Reason overload checks its own bound.
std::string_view QuotedText(Warning warning) {
  if (warning < Warning::FirstReason) return kWarnings[Number(warning)];
  // UnreadableContact is 156, and 156 - 153 - 1 = 2 selects the Contact row.
  if (warning > Warning::None && warning < Warning::End)
    return kUnreadable[Number(warning) - Number(Warning::None) - 1].strText;
  // Calls the overload for Reason, not itself. Warning 127 becomes Reason 1, "Temporarily
  // Unavailable". None becomes 153 - 126 = 27, which is Reason::None and gives the empty text, and
  // End or more gives a still larger Reason with the same outcome.
  return QuotedText(Reason{Number(warning) - Number(Warning::FirstReason)});
}

// Meant for a caller that already found the header unusable: it does not look for a decoded
// header, and would call one absent.
Warning MissingHeaderWarning(const SipMsg& request, SipHdrId header) {
  // A header in either set did arrive, either not decoded or with a failed decoding. Only when it
  // is in neither may the answer say that it is absent.
  if (!request.undecodedHeaderBitSet.Has(header) && !request.decodeFailedHeaderBitSet.Has(header))
    return Warning::MandatoryHeaderAbsent;
  // The loop has no bound of its own and relies on the closing None row to stop. A header without
  // a row, such as Via, therefore ends at index 5.
  size_t index = 0;
  while (kUnreadable[index].enHeader != header && kUnreadable[index].enHeader != SipHdrId::None) ++index;
  // The reverse of the index computation in QuotedText: RAck is found at index 4, and 153 + 1 + 4
  // = 158 is UnreadableRAck. Index 5 gives 159, UnreadableHeader.
  return Warning{Number(Warning::None) + 1 + static_cast<uint32_t>(index)};
}

// The comparison guards the table against None and against larger numbers, which the Warning
// overload does pass in.
std::string_view QuotedText(Reason reason) { return reason < Reason::None ? kReasons[Number(reason)] : ""; }

}  // namespace ua
