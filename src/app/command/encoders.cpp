#include "app/command/encoders.h"

#include <initializer_list>

#include "app/command/capability_names.h"
#include "app/core/settings.h"
#include "platform/xml/xml.h"

namespace {

using F = XmlCmdFields;

constexpr char kCstaNamespace[] = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";

// A fixed text, one of the caller's fields, or a setting.
class Value {
 public:
  constexpr Value(const char* fixed = "") : fixed_(fixed) {}
  constexpr Value(std::string_view F::*field) : field_(field) {}
  constexpr Value(std::string SipSettings::*setting) : setting_(setting) {}

  std::string_view From(const F& fields) const {
    if (setting_ != nullptr) return SipGetSettings().*setting_;
    return field_ != nullptr ? fields.*field_ : fixed_;
  }

 private:
  const char* fixed_ = "";
  std::string_view F::*field_ = nullptr;
  std::string SipSettings::*setting_ = nullptr;
};

struct Attribute {
  const char* pcName;
  Value stValue;
};

struct Element {
  const char* pcName;
  Value stText;
  std::initializer_list<Attribute> astAttributes;
};

struct Command {
  XmlCmdType enType;
  Element stRoot;
  std::initializer_list<Element> astChildren;
};

constexpr Element kUc = {"uc", &F::uc};
constexpr Element kPw = {"pw", &F::pw};
constexpr Element kRdes = {"rdes", &F::rdes};
constexpr Element kId = {"id", &F::id};
constexpr Element kNums = {"nums", &F::nums};
constexpr Element kTp = {"tp", &F::tp};
constexpr Element kPassCode = {"passCode", &F::passCode};

// clang-format off
const Command kCommands[] = {
    {XmlCmdType::RandomNumber, {"inf"}, {{"cmd", "1023"}, kUc}},
    {XmlCmdType::CreateConference, {"inf"}, {{"cmd", "2001"}, kNums, kUc, kPw, kRdes, {"iMemberAcount", "1"},
        {"opt", "", {{"sbj", &F::sbj}, {"bg", "0"}, {"rec", "0"}, {"tp", &F::tp}, {"sz", "20"}}}}},
    {XmlCmdType::AddAttendees, {"inf"}, {{"cmd", "2005"}, kUc, kPw, kRdes, kNums,
        {"opt", "", {{"id", &F::id}, {"tp", &F::tp}, {"all", "1"}, {"no", "1"}}}}},
    {XmlCmdType::ModifyAttendee, {"inf"}, {{"cmd", "2019"}, kId, kUc, kPw, kRdes,
        {"attendee", "", {{"num", &F::num}, {"right", &F::right}}}}},
    {XmlCmdType::DropAttendee, {"inf"}, {{"cmd", "2007"}, kId, kUc, kPw, kRdes, kTp,
        {"attendee", "", {{"num", &F::num}}}}},
    {XmlCmdType::EndConference, {"inf"}, {{"cmd", "2009"}, kId, kUc, kPw, kRdes, kTp}},
    {XmlCmdType::MergeConference, {"inf"}, {{"cmd", "2051"}, kUc, kPw, kRdes, kId, kPassCode}},
    {XmlCmdType::SplitConference, {"inf"}, {{"cmd", "2053"}, kUc, kPw, kRdes, kId, kPassCode}},
    {XmlCmdType::JoinInfo, {"inf"}, {{"cmd", "1050"}, {"softphone_pickup", "1"}, {"ip", &F::ip},
        {"account", &F::account}}},
    {XmlCmdType::StartDataConference, {"inf"}, {{"cmd", "1052"}, {"audio_to_mutimedia", &F::value}}},

    {XmlCmdType::LinkageCreateConference, {"confjoint"}, {{"cmd", "2001"}, {"toconf", &F::toconf}, kNums,
        {"callid", &F::callid}}},
    {XmlCmdType::LinkageCallToConference, {"confjoint"}, {{"cmd", "5000"}, {"groupuri", &F::groupuri}, kId,
        {"conftype", &F::conftype}, {"callID", &F::callid}}},
    {XmlCmdType::LinkageAddAttendees, {"confjoint"}, {{"cmd", "2005"}, kNums,
        {"opt", "", {{"id", &F::id}, {"tp", "16"}, {"all", "1"}, {"no", "1"}}}}},
    {XmlCmdType::LinkageDropAttendee, {"confjoint"}, {{"cmd", "2007"}, kId, {"attendee", "", {{"num", &F::num}}}}},
    {XmlCmdType::LinkageModifyAttendee, {"confjoint"}, {{"cmd", "2019"}, kId,
        {"attendee", "", {{"num", &F::num}, {"right", &F::right}}}}},
    {XmlCmdType::LinkageReferResult, {"confjoint"}, {{"status", "referresult"}, {"res", &F::res},
        {"callid", &F::callid}, {"transfertocallid", &F::transfertocallid}}},

    {XmlCmdType::StopPaging, {"PagingEvent"}, {{"Paging", "off"}, {"GroupNo", &F::num}}},
    {XmlCmdType::SetForwarding, {"SetForwarding", "", {{"xmlns", kCstaNamespace}}}, {{"device", &F::device},
        {"forwardingType", &F::forwardingType}, {"activateForward", &F::value}, {"forwardDN", &F::forwardDN}}},
    {XmlCmdType::SetDoNotDisturb, {"SetDoNotDisturb", "", {{"xmlns", kCstaNamespace}}},
        {{"doNotDisturbOn", &F::value}}},
    {XmlCmdType::LoginQuery,
        {"client_control", "", {{"xmlns", &SipSettings::strXmlnsClientControl}, {"version", "1.0"}}},
        {{"query", "", {{"type", "login"}}}}},
    {XmlCmdType::InformCapability, {"mcml"}, {{"cmd", "InformCapability"}, {"enableData", &F::value}}},
    {XmlCmdType::NamedCommand,
        {"command", "\n", {{"name", &F::name}, {"version", &F::version}, {"xmlns", &SipSettings::strXmlnsCommand}}}},
};
// clang-format on

XmlNode XmlAddAttrList(XmlNode node, const Element& element, const F& fields) {
  for (const Attribute& attribute : element.astAttributes)
    node.AddAttribute(attribute.pcName, attribute.stValue.From(fields));
  return node;
}

XmlNode AddMediaControl(XmlDocument& document, std::string_view xmlns) {
  return document.AddRoot("media_control").AddAttribute("xmlns", xmlns).AddAttribute("version", "1.0");
}

std::string_view StreamName(uint32_t stream) {
  return stream < std::size(kXmlStreamNames) ? kXmlStreamNames[stream] : "";
}

// The first version always covers both video streams, and does not say so.
void AddAntiLoss(XmlNode parent, size_t version, const SipAntiLossCap& capability) {
  const XmlNode entry = parent.AddChild(kXmlAntiLossNames[version]);
  if (capability.stCodecs.bH261 != 0) entry.AddChild("protocol", "h261");
  if (capability.stCodecs.bH263 != 0) entry.AddChild("protocol", "h263");
  if (capability.stCodecs.bH264 != 0) entry.AddChild("protocol", "h264");
  if (version != 0) entry.AddChild("stream_type", StreamName(capability.enStream));
}

}  // namespace

std::string XmlAddDeclaration(std::string_view document) {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n").append(document);
}

std::string XmlEncodeCmdAttr(XmlCmdType type, const XmlCmdFields& fields) {
  XmlDocument document;
  for (const Command& command : kCommands) {
    if (command.enType != type) continue;
    const XmlNode root = XmlAddAttrList(document.AddRoot(command.stRoot.pcName, command.stRoot.stText.From(fields)),
                                        command.stRoot, fields);
    for (const Element& child : command.astChildren)
      XmlAddAttrList(root.AddChild(child.pcName, child.stText.From(fields)), child, fields);
  }
  return XmlAddDeclaration(document.Serialise());
}

std::string XmlEncodePictureFastUpdate(uint32_t streamId) {
  XmlDocument document;
  const XmlNode primitive = document.AddRoot("media_control").AddChild("vc_primitive");
  if (streamId != 0) primitive.AddChild("stream_id", std::to_string(streamId));
  primitive.AddChild("to_encoder").AddChild("picture_fast_update");
  return XmlAddDeclaration(document.Serialise());
}

std::string XmlEncodeCapability(const SipNoStdCap& capability) {
  XmlDocument document;
  const XmlNode cap =
      AddMediaControl(document, SipGetSettings().strXmlnsCapability).AddChild("cap").AddAttribute("equ_type", "term");
  for (size_t version = 0; version < SIP_D_ANTILOSS_VERSIONS; ++version) {
    if (capability.astAntiLoss[version].bPresent != 0) AddAntiLoss(cap, version, capability.astAntiLoss[version]);
  }
  if (capability.bHasTip != 0)
    cap.AddChild("cisco_tip_cap").AddChild("stream_type", StreamName(capability.enTipStream));
  if (capability.bHasArq != 0) cap.AddChild("arq_cap").AddChild("media_type", StreamName(capability.enArqStream));
  if (capability.bHasAudioFec != 0 && capability.ulAudioFec != 0)
    cap.AddChild("fec2_cap").AddChild("media_type", "audio");
  if (capability.bHasYebBfcp != 0) {
    const XmlNode sequence = cap.AddChild("complexType").AddAttribute("name", "yeb_over_bfcp_cap").AddChild("sequence");
    sequence.AddChild("element")
        .AddAttribute("name", "stream_type")
        .AddAttribute("type", "string")
        .AddAttribute("fixed", kXmlYebOverBfcp);
  }
  return XmlAddDeclaration(document.Serialise());
}

std::string XmlEncodeChannelState(bool active) {
  XmlDocument document;
  const XmlNode channel = AddMediaControl(document, SipGetSettings().strXmlnsMediaControl).AddChild("channelactive");
  channel.AddChild("channeltype", "audio");
  channel.AddChild("status", active ? "active" : "inactive");
  return XmlAddDeclaration(document.Serialise());
}
