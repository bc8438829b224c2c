#include "platform/xml/xml.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>

#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// The first element from this node on, of that name if one is given.
pugi::xml_node ElementFrom(pugi::xml_node node, std::string_view name = {}) {
  while (node && (node.type() != pugi::node_element || (!name.empty() && name != node.name())))
    node = node.next_sibling();
  return node;
}

std::string TakeStep(std::string_view& path) {
  std::string step;
  for (; !path.empty() && path[0] != '.'; path.remove_prefix(1)) {
    if (path.starts_with("\\.")) path.remove_prefix(1);
    step += path[0];
  }
  if (!path.empty()) path.remove_prefix(1);
  return step;
}

pugi::xml_node NthOfItsName(pugi::xml_node first, uint32_t position) {
  pugi::xml_node node = position != 0 ? first : pugi::xml_node();
  for (; node && position > 1; --position) node = ElementFrom(node.next_sibling(), first.name());
  return node;
}

template <typename Made>
Made Checked(Made made) {
  if (!made) throw std::bad_alloc();
  return made;
}

struct StringWriter final : pugi::xml_writer {
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  std::string text;
};

}  // namespace

std::string_view XmlNode::Name() const { return pugi::xml_node(node_).name(); }

std::optional<std::string_view> XmlNode::Value() const {
  if (node_ == nullptr) return std::nullopt;
  return pugi::xml_node(node_).child_value();
}

std::optional<std::string_view> XmlNode::Attribute(const char* name) const {
  const pugi::xml_attribute attribute = pugi::xml_node(node_).attribute(name);
  if (!attribute) return std::nullopt;
  return attribute.value();
}

XmlNode XmlNode::FirstChild() const { return Child({}); }

XmlNode XmlNode::NextSibling() const {
  return XmlNode(ElementFrom(pugi::xml_node(node_).next_sibling()).internal_object());
}

XmlNode XmlNode::Child(std::string_view name) const {
  return XmlNode(ElementFrom(pugi::xml_node(node_).first_child(), name).internal_object());
}

std::vector<XmlNode> XmlNode::Children(std::string_view name) const {
  std::vector<XmlNode> children;
  for (XmlNode child = FirstChild(); child; child = child.NextSibling()) {
    if (name.empty() || child.Name() == name) children.push_back(child);
  }
  return children;
}

XmlNode XmlNode::Find(std::string_view path) const {
  pugi::xml_node node(node_);
  if (TakeStep(path) != node.name()) return {};
  while (node && !path.empty()) {
    const std::string step = TakeStep(path);
    const bool isPosition = std::all_of(step.begin(), step.end(), IsAsciiDigit);
    node = isPosition ? NthOfItsName(node, XmlDecimal(step)) : ElementFrom(node.first_child(), step);
  }
  return XmlNode(node.internal_object());
}

XmlNode XmlNode::AddChild(std::string_view name, std::string_view text) const {
  pugi::xml_node child = Checked(pugi::xml_node(node_).append_child(std::string(name).c_str()));
  if (!text.empty()) Checked(child.text().set(std::string(text).c_str()));
  return XmlNode(child.internal_object());
}

XmlNode XmlNode::AddAttribute(std::string_view name, std::string_view value) const {
  Checked(pugi::xml_node(node_).append_attribute(std::string(name).c_str()).set_value(std::string(value).c_str()));
  return *this;
}

void XmlNode::AddCdata(std::string_view text) const {
  Checked(pugi::xml_node(node_).append_child(pugi::node_cdata).set_value(std::string(text).c_str()));
}

XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}

XmlDocument::~XmlDocument() = default;

uint32_t XmlDocument::Parse(std::string_view text, XmlCdata cdata) {
  unsigned options = pugi::parse_default | pugi::parse_trim_pcdata;
  if (cdata == XmlCdata::Drop) options &= ~pugi::parse_cdata;
  if (document_->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8)) return kOk;
  document_->reset();
  return kFailed;
}

XmlNode XmlDocument::Root() const { return XmlNode(document_->internal_object()).FirstChild(); }

XmlNode XmlDocument::AddRoot(std::string_view name, std::string_view text) {
  return XmlNode(document_->internal_object()).AddChild(name, text);
}

std::string XmlDocument::Serialise() const {
  StringWriter writer;
  document_->save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(writer.text);
}

uint32_t XmlDecimal(std::string_view text) {
  text = TrimText(text);
  uint32_t value = 0;
  return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range
             ? UINT32_MAX
             : value;
}

std::string XmlEscape(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}
