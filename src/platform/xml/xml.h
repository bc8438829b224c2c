// Reading and writing XML bodies. Names are exact, prefix included; no entity of a DTD is expanded, and nothing
// recurses over a document's nesting.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

// An element, or none. It and its texts live as long as their document. Every step from none gives none.
class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return node_ != nullptr; }

  std::string_view Name() const;
  // The element's own text, trimmed: empty for an empty element, nothing for none.
  std::optional<std::string_view> Value() const;
  std::string_view Text() const { return Value().value_or(""); }
  std::optional<std::string_view> Attribute(const char* name) const;

  // These pass over everything but elements.
  XmlNode FirstChild() const;
  XmlNode NextSibling() const;
  XmlNode Child(std::string_view name) const;
  // All of them, or those of one name.
  std::vector<XmlNode> Children(std::string_view name = {}) const;

  // Follows a path such as "presence.tuple.2.status". It begins with this element's own name; a number picks among the
  // elements that the step before it names, counting from 1; "\." is a dot inside a name.
  XmlNode Find(std::string_view path) const;

  // These add at the end and escape what they are given. They throw std::bad_alloc when memory runs out.
  XmlNode AddChild(std::string_view name, std::string_view text = {}) const;
  XmlNode AddAttribute(std::string_view name, std::string_view value) const;
  void AddCdata(std::string_view text) const;

 private:
  friend class XmlDocument;
  explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}

  pugi::xml_node_struct* node_ = nullptr;
};

enum class XmlCdata { Keep, Drop };

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();

  // Replaces the document with the UTF-8 text, which may have several top-level elements. Returns 0 or 1.
  uint32_t Parse(std::string_view text, XmlCdata cdata = XmlCdata::Keep);

  // The first top-level element.
  XmlNode Root() const;
  XmlNode AddRoot(std::string_view name, std::string_view text = {});

  // On one line, without a declaration.
  std::string Serialise() const;

 private:
  std::unique_ptr<pugi::xml_document> document_;
};

// The decimal number at the start of a value: 0 when there is none, the largest u32 when it is larger.
uint32_t XmlDecimal(std::string_view text);

// For a text that is put between tags by hand.
std::string XmlEscape(std::string_view text);
