#include "platform/xml/xml.h"

#include <gtest/gtest.h>

namespace {

TEST(Xml, PathsTellMissingFromEmpty) {
  XmlDocument document;
  ASSERT_EQ(
      document.Parse(
          "<?xml version='1.0'?><p><!-- c --><t>\r\n one </t><x/><t id='b'><s>two</s></t><a.b>dot</a.b></p><second/>"),
      0U);
  const std::pair<const char*, std::optional<std::string_view>> cases[] = {
      {"p.t", "one"},          {"p.t.1", "one"},        {"p.t.2.s", "two"},    {"p.a\\.b", "dot"}, {"p.x", ""},
      {"p.t.3", std::nullopt}, {"p.t.0", std::nullopt}, {"p.T", std::nullopt}, {"t", std::nullopt}};
  for (const auto& [path, value] : cases) EXPECT_EQ(document.Root().Find(path).Value(), value) << path;
  EXPECT_EQ(document.Root().Children("t").at(1).Attribute("id"), "b");
  EXPECT_EQ(document.Root().NextSibling().Name(), "second");
}

TEST(Xml, WithstandsHostileDocuments) {
  XmlDocument document;
  ASSERT_EQ(
      document.Parse("<!DOCTYPE a [<!ENTITY e 'boom'>]><a><b>&e;</b><c><![CDATA[--><d/>]]></c></a>", XmlCdata::Drop),
      0U);
  EXPECT_EQ(document.Root().Child("b").Text(), "&e;");
  EXPECT_EQ(document.Root().Child("c").Text(), "");

  std::string deep;
  for (int level = 0; level < 200'000; ++level) deep += "<a>";
  EXPECT_EQ(document.Parse(deep), 1U);
  EXPECT_FALSE(document.Root());
  EXPECT_EQ(XmlDecimal("99999999999"), UINT32_MAX);
}

TEST(Xml, WritesInOrderAndEscapes) {
  XmlDocument document;
  const XmlNode root = document.AddRoot("r").AddAttribute("n", "\"&");
  root.AddChild("a", "<1>");
  root.AddChild("b").AddCdata("<raw>");
  EXPECT_EQ(document.Serialise(), R"(<r n="&quot;&amp;"><a>&lt;1&gt;</a><b><![CDATA[<raw>]]></b></r>)");
}

}  // namespace
