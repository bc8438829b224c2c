/*
 * Reads presence documents into a list of contacts and details, whether they come alone, as parts
 * of a multipart body or one after another in a single text. All three entry points end in
 * sipSubProcessPresenceXmlBody, which adds one contact and one details entry for each document it
 * can read. The tuples of a document are applied in order to the same status and details, so a
 * later tuple can override an earlier one. For the two combined forms, a document that fails is
 * logged and skipped, and the rest still count.
 */
#include "app/subscription/bodies/presence.h"

#include <algorithm>

#include "app/core/uri_text.h"
#include "host/log.h"
#include "message/multipart/multipart.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "platform/util/text.h"
#include "platform/xml/xml.h"

namespace {

// Further tuples are dropped unread, so the one with the user information counts only if it is
// among the first five.
constexpr size_t kMostTuples = 5;
constexpr std::string_view kUserInfoTupleId = "_1111111";

struct NoteToken {
  std::string_view strPrefix;
  SipContactStatus enStatus;
};

constexpr NoteToken kNoteTokens[] = {
    {"online,", SIP_E_CONTACT_STATUS_ONLINE}, {"busy,", SIP_E_CONTACT_STATUS_BUSY},
    {"leave,", SIP_E_CONTACT_STATUS_LEAVE},   {"calling,", SIP_E_CONTACT_STATUS_CALLING},
    {"dnd,", SIP_E_CONTACT_STATUS_DND},       {"offline,", SIP_E_CONTACT_STATUS_OFFLINE},
};

// Copies the user's details from the tuple through a table of paths and target fields. A missing
// node is logged and an empty one passed over; both leave the field as it was, and bHasUserInfo is
// set all the same.
void sipSub_KTR_Notify_XML_ParseUserInfoAndUCAccount(const XmlNode& tuple, SipPresenceDetails& details) {
  const struct {
    const char* pcPath;
    std::span<char> aszField;
    const char* pcName;
  } fields[] = {
      {"tuple.pi.un", details.aszUcAccount, "user ucaccount"},
      {"tuple.pi.na", details.aszName, "user name"},
      {"tuple.pi.dd", details.aszDepartment, "department"},
      {"tuple.pi.mp", details.aszMobile, "mobile num"},
      {"tuple.pi.op", details.aszOtherPhone, "otherphone num"},
      {"tuple.pi.op2", details.aszOtherPhone2, "otherphone2 num"},
      {"tuple.hp", details.aszHomePhone, "homephone num"},
      {"tuple.ofi", details.aszOfficePhone[0], "pcOfficePhone1"},
      {"tuple.ofi2", details.aszOfficePhone[1], "pcOfficePhone2"},
      {"tuple.ofi3", details.aszOfficePhone[2], "pcOfficePhone3"},
      {"tuple.ofi4", details.aszOfficePhone[3], "pcOfficePhone4"},
      {"tuple.ofi5", details.aszOfficePhone[4], "pcOfficePhone5"},
      {"tuple.ofi6", details.aszOfficePhone[5], "pcOfficePhone6"},
      {"tuple.pi.hi", details.aszAvatar, "acAvater"},
  };
  for (const auto& field : fields) {
    const std::optional<std::string_view> value = tuple.Find(field.pcPath).Value();
    if (!value) {
      APP_LOG_ERROR("presence node cannot get %s err\n", field.pcName);
    } else if (!value->empty()) {
      CopyText(field.aszField, *value);
    }
  }
  // A missing node counts as "false". Any other text, even an empty one, sets the flag.
  details.bDummy = tuple.Find("tuple.dummy").Value().value_or("false") != "false";
  details.bHasUserInfo = 1;
}

// Of a tuple that is open; nothing for a note that is not known. Without a note, open means online (RFC 3863 section
// 4.1.4).
std::optional<SipContactStatus> StatusOfNote(const XmlNode& tuple) {
  const std::optional<std::string_view> note = tuple.Find("tuple.note").Value();
  if (!note) {
    APP_LOG_INFO("get tuple.note fail");
    return SIP_E_CONTACT_STATUS_ONLINE;
  }
  // The prefix includes the comma and is matched by case: "busy,lunch" gives BUSY, while a bare
  // "busy" or "Busy," is unknown.
  for (const NoteToken& token : kNoteTokens) {
    if (note->starts_with(token.strPrefix)) return token.enStatus;
  }
  APP_LOG_ERROR("unknown tuple.note: %.*s", TEXT_ARGS(*note));
  return std::nullopt;
}

// A tuple that cannot be read leaves the status as it was.
void sipXmlGetContactInfosFromTupleNode(const XmlNode& tuple, uint32_t& status, SipPresenceDetails& details) {
  const std::optional<std::string_view> id = tuple.Attribute("id");
  const std::optional<std::string_view> basic = tuple.Find("tuple.status.basic").Value();
  // This tuple is recognised by its id before the basic status is looked at, so it may come
  // without one. It sets no status itself, except through the test of tuple.func at the end.
  if (id == kUserInfoTupleId) {
    sipSub_KTR_Notify_XML_ParseUserInfoAndUCAccount(tuple, details);
  } else if (!id || !basic) {
    APP_LOG_ERROR("get %s fail", id ? "tuple.status.basic" : "tuple::id");
    return;
  } else if (basic != "open") {
    status = SIP_E_CONTACT_STATUS_OFFLINE;
    return;
  } else if (const std::optional<SipContactStatus> noted = StatusOfNote(tuple)) {
    status = *noted;
  } else {
    // An unknown note leaves the status of the earlier tuples and skips tuple.func too.
    return;
  }
  // Comes last because it overrides the note: an open tuple with "busy," and a func of "0" ends as
  // FUNCTION_OFF.
  if (tuple.Find("tuple.func").Text().starts_with('0')) status = SIP_E_CONTACT_STATUS_FUNCTION_OFF;
}

bool IsPidf(const SipMpbPart& part) {
  // A part without a Content-Type is no presence document.
  const SipMediaType* type = part.pstHdrs->pstContentType;
  return type != nullptr && type->iMediaType == SipMediaTypeKind::Application &&
         type->iSubMediaType == SipMediaSubType::PidfXml;
}

}  // namespace

uint32_t sipSubProcessPresenceXmlBody(std::string_view body, SipPresenceList& list) {
  XmlDocument document;
  if (const uint32_t result = document.Parse(body, XmlCdata::Drop); result != kOk) {
    APP_LOG_ERROR("XML parse fail: %u", result);
    return kFailed;
  }
  const XmlNode presence = document.Root().Find("presence");
  const std::string_view entity = presence.Attribute("entity").value_or("");
  SipPresenceContact contact{};
  // The account is checked before the list is touched, so a document that fails adds nothing.
  if (SipMngGetAccountPartFormUri(entity, contact.aszAccount) != kOk) {
    APP_LOG_ERROR("bad presence::entity: %.*s", TEXT_ARGS(entity));
    return kFailed;
  }
  SipPresenceDetails details{};
  CopyText(details.aszAccount, contact.aszAccount);

  std::vector<XmlNode> tuples = presence.Children("tuple");
  if (tuples.size() > kMostTuples) tuples.resize(kMostTuples);
  for (const XmlNode& tuple : tuples) sipXmlGetContactInfosFromTupleNode(tuple, contact.enStatus, details);
  // Contact and details are added together, so each document's two entries are appended in the
  // same call. The status stays at its initial zero if no tuple sets one.
  list.astContacts.push_back(contact);
  list.astDetails.push_back(details);
  return kOk;
}

uint32_t sipSubProcessPresenceXmlMultiPartBody(std::string_view body, std::string_view boundary,
                                               SipPresenceList& list) {
  SipMpbBody* parts = nullptr;
  if (const uint32_t result = SipMpbParseMultipartBody(&gSipSystemMemCp, body, boundary, parts); result != kOk) {
    APP_LOG_ERROR("SipMpbParseMultipartBody fail: %u", result);
    return kFailed;
  }
  // The guard frees the parts on leaving the function, so they last through the loop that reads
  // their bodies. It is set up only after a successful parse.
  const ScopeGuard release([&parts] { SipMpbFreeMultipartBody(&gSipSystemMemCp, parts); });
  for (const SipMpbPart* part : parts->Items()) {
    if (!IsPidf(*part)) continue;
    if (const std::string_view document = part->strBody; document.empty()) {
      APP_LOG_WARNING("no body data exist");
    } else {
      // The result is left aside on purpose of the loop: one bad part does not cost the others,
      // and the function still gives kOk.
      sipSubProcessPresenceXmlBody(document, list);
    }
  }
  return kOk;
}

// Each document runs from its "<?" to the next one.
uint32_t sipSubProcessMultiPidfXmlBody(std::string_view body, SipPresenceList& list) {
  constexpr std::string_view kDocumentStart = "<?";
  while (!body.empty()) {
    // The search begins at 1 to skip the start of the current document. In "<?A<?B" it finds 3, so
    // "<?A" is read first and "<?B" next.
    const size_t next = body.find(kDocumentStart, 1);
    sipSubProcessPresenceXmlBody(body.substr(0, next), list);
    // For the last document find() gives npos, which is cut to the remaining length and empties
    // the body. Otherwise at least one character goes each time, so the loop ends.
    body.remove_prefix(std::min(next, body.size()));
  }
  return kOk;
}
