// The XML commands that the client sends. Each text begins with the XML declaration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SipNoStdCap;

enum class XmlCmdType : uint32_t {
  // To a conference server.
  RandomNumber = 42,
  CreateConference,
  AddAttendees,
  ModifyAttendee,
  DropAttendee,
  EndConference,
  MergeConference,
  SplitConference,
  JoinInfo,
  StartDataConference,
  // To the linked device.
  LinkageCreateConference,
  LinkageCallToConference,
  LinkageAddAttendees,
  LinkageDropAttendee,
  LinkageModifyAttendee,
  LinkageReferResult,
  // To other servers and peers.
  StopPaging,
  SetForwarding,
  SetDoNotDisturb,
  LoginQuery = 64,
  InformCapability,
  NamedCommand,
};

// The texts that a command is filled from, named as on the wire. The table in encoders.cpp says which each one takes.
struct XmlCmdFields {
  std::string_view uc, pw, rdes, id, nums, num, sbj, tp, right, passCode;
  std::string_view account, ip, value;
  std::string_view toconf, callid, transfertocallid, res, conftype, groupuri;
  std::string_view device, forwardingType, forwardDN, name, version;
};

std::string XmlEncodeCmdAttr(XmlCmdType type, const XmlCmdFields& fields);

// Media control. Stream 0 is left unnamed.
std::string XmlEncodePictureFastUpdate(uint32_t streamId);
std::string XmlEncodeCapability(const SipNoStdCap& capability);
std::string XmlEncodeChannelState(bool active);

std::string XmlAddDeclaration(std::string_view document);
