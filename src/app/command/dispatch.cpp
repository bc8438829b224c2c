#include "app/command/dispatch.h"

#include <algorithm>

#include "app/command/received.h"
#include "app/core/manager_pool.h"
#include "app/out_of_dialog/operations.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

std::string_view XmlGetUserPart(std::string_view uri) {
  uri = uri.substr(0, uri.find('@'));
  const size_t colon = uri.find(':');
  return colon == std::string_view::npos ? uri : uri.substr(colon + 1);
}

bool IsNamedBy(const XmlCommand& command, XmlNode root) {
  if (command.strRoot != root.Name()) return false;
  if (command.strCmd.empty()) return true;
  const std::string_view cmd = root.Child("cmd").Text();
  return IsAsciiDigit(command.strCmd.front()) ? XmlDecimal(cmd) == XmlDecimal(command.strCmd) : cmd == command.strCmd;
}

uint32_t Check(const XmlCommand& command, const XmlFields& root) {
  const auto& required = command.astrRequired;
  if (!std::all_of(required.begin(), required.end(), [&root](std::string_view path) { return root.Has(path); }))
    return kXmlMissingElement;
  return command.pfnCheck != nullptr ? command.pfnCheck(root) : kOk;
}

// Finds the document's row, or gives the reason of the last one that refused it.
uint32_t XmlDecodeCmdAttr(XmlNode root, const XmlCommand*& found) {
  uint32_t refusal = kXmlUnknownCommand;
  for (const std::span<const XmlCommand> family : {XmlConferenceCommands(), XmlServiceCommands(), XmlMediaCommands()}) {
    for (const XmlCommand& command : family) {
      if (!IsNamedBy(command, root) || (refusal = Check(command, root)) != kOk) continue;
      found = &command;
      return kOk;
    }
  }
  return refusal;
}

}  // namespace

void XmlFields::Read(std::string_view path, std::span<char> field) const { CopyText(field, Node(path).Text()); }

std::string XmlFields::UserPart(std::string_view path, size_t fieldSize) const {
  const std::string_view user = XmlGetUserPart(Node(path).Text());
  return std::string(user.size() + 1 < fieldSize ? user : "");
}

uint32_t SipMngXmlAttrProc(uint32_t id, std::string_view body) {
  SipManager* manager = SipMngFind(id);
  if (manager == nullptr) return SIP_E_ERR_NO_CONNECTION;

  XmlDocument document;
  const XmlCommand* command = nullptr;
  uint32_t result = document.Parse(body);
  if (result == kOk) result = XmlDecodeCmdAttr(document.Root(), command);
  if (result != kOk) {
    APP_LOG_ERROR("paras xml body error!! [%u]", result);
    SipMngOnConfOpReqFailed(id);
    return SIP_E_ERR_PARAM;
  }
  return command->pfnHandle({document.Root(), *manager, std::string(body).c_str()});
}

std::optional<XmlCmdBodyKind> XmlGetCmdBodyKind(std::string_view body) {
  XmlDocument document;
  if (document.Parse(body) != kOk) return std::nullopt;
  const std::string_view root = document.Root().Name();
  if (root == "cmd" || root == "status") return XmlCmdBodyKind::Joint;
  if (root == "confjoint") return XmlCmdBodyKind::ConferenceJoint;
  return root == "videosdp" ? XmlCmdBodyKind::VideoSdp : XmlCmdBodyKind::Other;
}
