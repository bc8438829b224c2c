#include "support/peer_message.h"

#include <cstdlib>

#include "platform/util/text.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadersEnd = "\r\n\r\n";
constexpr std::string_view kVersion = "SIP/2.0 ";

std::string_view Before(std::string_view text, std::string_view mark) { return text.substr(0, text.find(mark)); }

std::string_view After(std::string_view text, std::string_view mark) {
  const size_t at = text.find(mark);
  return at == std::string_view::npos ? std::string_view() : text.substr(at + mark.size());
}

std::vector<std::string> UnfoldedHeaderLines(std::string_view message) {
  std::vector<std::string> lines;
  for (auto rest = After(Before(message, kHeadersEnd), kLineEnd); !rest.empty(); rest = After(rest, kLineEnd)) {
    if (lines.empty() || (rest[0] != ' ' && rest[0] != '\t')) lines.emplace_back();
    lines.back() += Before(rest, kLineEnd);
  }
  return lines;
}

}  // namespace

std::string SipText(std::string_view startLine, const HeaderLines& headers, std::string_view body) {
  std::string text = std::string(startLine).append(kLineEnd);
  for (const std::string& header : headers) text.append(header).append(kLineEnd);
  return text.append("Content-Length: " + std::to_string(body.size())).append(kHeadersEnd).append(body);
}

std::string ParameterOf(std::string_view headerValue, std::string_view name) {
  const std::string_view value = After(headerValue, ";" + std::string(name) + "=");
  return std::string(value.substr(0, value.find_first_of(";,>")));
}

std::string UriOf(std::string_view headerValue) {
  return std::string(ContainsText(headerValue, "<") ? Before(After(headerValue, "<"), ">") : Before(headerValue, ";"));
}

std::string PeerMessage::StartLine() const { return std::string(Before(text, kLineEnd)); }

std::string PeerMessage::Method() const {
  return Status() == 0 ? std::string(Before(text, " ")) : std::string(After(Header("CSeq"), " "));
}

std::string PeerMessage::RequestUri() const { return std::string(Before(After(text, " "), " ")); }

int PeerMessage::Status() const { return text.starts_with(kVersion) ? std::atoi(&text[kVersion.size()]) : 0; }

uint32_t PeerMessage::Sequence() const { return std::strtoul(Header("CSeq").c_str(), nullptr, 10); }

std::vector<std::string> PeerMessage::Headers(std::string_view name) const {
  std::vector<std::string> values;
  for (const std::string& line : UnfoldedHeaderLines(text)) {
    if (EqualsNoCase(TrimText(Before(line, ":")), name)) values.emplace_back(TrimText(After(line, ":")));
  }
  return values;
}

std::string PeerMessage::Header(std::string_view name) const {
  const std::vector<std::string> values = Headers(name);
  return values.empty() ? std::string() : values.front();
}

std::string PeerMessage::Body() const { return std::string(After(text, kHeadersEnd)); }

bool PeerMessage::Is(std::string_view what) const {
  if (what.empty()) return true;
  if (Status() == 0) return what == Method();
  const std::string status = std::to_string(Status());
  return what == status || what == status + " " + Method();
}

std::string PeerMessage::Response(std::string_view status, const HeaderLines& headers, std::string_view body,
                                  std::string_view toTag) const {
  HeaderLines lines;
  for (const std::string name : {"Via", "Record-Route", "From", "To", "Call-ID", "CSeq"}) {
    for (const std::string& value : Headers(name)) {
      lines.push_back(name + ": " + value);
      if (name == "To" && !toTag.empty() && ParameterOf(value, "tag").empty())
        lines.back().append(";tag=").append(toTag);
    }
  }
  lines.insert(lines.end(), headers.begin(), headers.end());
  return SipText(std::string(kVersion).append(status), lines, body);
}
