// A received XML command as its handler sees it, and the tables in which each family lists its commands.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "app/core/manager.h"
#include "platform/xml/xml.h"

// Reads below one element. Paths are as for XmlNode::Find, without the element's own name.
class XmlFields {
 public:
  XmlFields(XmlNode element) : element_(element) {}

  XmlNode Node(std::string_view path) const {
    return element_.Find(std::string(element_.Name()).append(".").append(path));
  }
  std::vector<XmlNode> Children(std::string_view name) const { return element_.Children(name); }
  bool Has(std::string_view path) const { return static_cast<bool>(Node(path)); }

  // What fits a field of that size with its terminator; empty when the element is missing.
  std::string Text(std::string_view path, size_t fieldSize = SIP_D_NAME_SIZE) const {
    return std::string(Node(path).Text().substr(0, fieldSize - 1));
  }
  void Read(std::string_view path, std::span<char> field) const;
  uint32_t Number(std::string_view path, uint32_t whenMissing) const {
    return Has(path) ? XmlDecimal(Node(path).Text()) : whenMissing;
  }
  // The user of a URI; empty when it is too long for a field of that size.
  std::string UserPart(std::string_view path, size_t fieldSize = SIP_D_NAME_SIZE) const;

 private:
  XmlNode element_;
};

struct XmlCmdAttr : XmlFields {
  // The result that a command reports: a failure unless it says otherwise.
  uint32_t Result() const { return Number("res", 1); }
  std::string ConfId() const { return Text("id", kShortTextSize); }

  static constexpr size_t kShortTextSize = 64;

  SipManager& stManager;  // The one that it came on. It may be gone after a report.
  const char* pcText;     // The whole document.
};

// Why a document is no command.
inline constexpr uint32_t kXmlRefused = 1;
inline constexpr uint32_t kXmlUnknownCommand = 3;
inline constexpr uint32_t kXmlMissingElement = 5;

struct XmlCommand {
  std::string_view strRoot;
  std::string_view strCmd;  // The text or number in <cmd>; empty where that plays no part.
  uint32_t (*pfnHandle)(const XmlCmdAttr& command);
  std::initializer_list<std::string_view> astrRequired = {};
  // Gives 0, or why the document is not this command. The next row is then tried.
  uint32_t (*pfnCheck)(const XmlFields& root) = nullptr;
};

std::span<const XmlCommand> XmlConferenceCommands();
std::span<const XmlCommand> XmlServiceCommands();
std::span<const XmlCommand> XmlMediaCommands();
