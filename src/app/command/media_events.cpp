// The peer's media-control commands (RFC 5168, and the non-standard capability exchange).

#include <algorithm>

#include "app/command/capability_names.h"
#include "app/command/received.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "media/channel/channel.h"

namespace {

constexpr uint32_t kEveryStream = UINT32_MAX;

uint32_t XmlMediaTypeIndex(XmlNode element) {
  return std::find(std::begin(kXmlStreamNames), std::end(kXmlStreamNames), element.Text()) -
         std::begin(kXmlStreamNames);
}

SipNoStdCap ReadCapability(const XmlFields& root) {
  const XmlNode cap = root.Node("cap");
  SipNoStdCap capability{};
  for (size_t version = 0; version < SIP_D_ANTILOSS_VERSIONS; ++version) {
    const XmlNode entry = cap.Child(kXmlAntiLossNames[version]);
    const uint32_t stream =
        version == 0 ? uint32_t{SIP_E_NOSTD_STREAM_VIDEO_AUX} : XmlMediaTypeIndex(entry.Child("stream_type"));
    if (entry) capability.astAntiLoss[version] = {.bPresent = 1, .enStream = stream, .stCodecs = {.bH264 = 1}};
  }
  if (const XmlNode arq = cap.Child("arq_cap")) {
    capability.bHasArq = 1;
    capability.enArqStream = XmlMediaTypeIndex(arq.Child("media_type"));
  }
  capability.bHasAudioFec = capability.ulAudioFec =
      XmlMediaTypeIndex(root.Node("cap.fec2_cap.media_type")) == SIP_E_NOSTD_STREAM_AUDIO;
  capability.bHasYebBfcp = root.Node("cap.complexType.sequence.element").Attribute("fixed") == kXmlYebOverBfcp;
  return capability;
}

uint32_t HasCapability(const XmlFields& root) {
  const SipNoStdCap found = ReadCapability(root);
  const bool antiLoss = std::any_of(std::begin(found.astAntiLoss), std::end(found.astAntiLoss),
                                    [](const auto& one) { return one.bPresent != 0; });
  return antiLoss || found.bHasArq != 0 || found.bHasAudioFec != 0 || found.bHasYebBfcp != 0 ? kOk : kXmlRefused;
}

uint32_t sipOnRcvMediaIdrReq(const XmlCmdAttr& command) {
  const SipManager& call = command.stManager;
  if (call.Type() != SipMngType::Call) return SIP_E_ERR_PARAM;
  const uint32_t streamId = command.Number("vc_primitive.stream_id", kEveryStream);
  APP_LOG_DEBUG("SIPDIALOG id=0x%x, recv idr req,streamid=%u", call.ulId, streamId);
  const SipChanIdrStream stream = SipChanGetIdrStreamType(call.stDialogManager.ulChanSession, streamId);
  if (stream > SIPCHAN_E_IDR_ALL) {
    APP_LOG_ERROR("chan ssn not found!");
    return kFailed;
  }
  return HostNotify(&SipCallFnS::pfnIdrRequest, call.ulAppId, stream);
}

uint32_t sipOnRcvMediaCap(const XmlCmdAttr& command) {
  if (command.stManager.Type() != SipMngType::Call) return SIP_E_ERR_PARAM;
  const SipNoStdCap capability = ReadCapability(command);
  if (SipChanSetRmtNoStdCap(command.stManager.stDialogManager.ulChanSession, &capability) != kOk)
    return SIP_E_ERR_NO_CAPABILITY;
  return kOk;
}

uint32_t IsAudioChannel(const XmlFields& root) {
  return root.Text("channelactive.channeltype") == "audio" ? kOk : kXmlUnknownCommand;
}

uint32_t sipOnRcvChannelActive(const XmlCmdAttr& command) {
  HostNotify(&SipCallFnS::pfnRemoteChannelState, command.stManager.ulAppId, SIP_E_MEDIA_AUDIO,
             command.Text("channelactive.status") != "inactive");
  return kOk;
}

const XmlCommand kCommands[] = {
    {"media_control", "", sipOnRcvMediaIdrReq, {"vc_primitive.to_encoder.picture_fast_update"}},
    {"media_control", "", sipOnRcvMediaCap, {}, HasCapability},
    {"media_control", "", sipOnRcvChannelActive, {"channelactive.channeltype", "channelactive.status"}, IsAudioChannel},
};

}  // namespace

std::span<const XmlCommand> XmlMediaCommands() { return kCommands; }
