/*
 * Builds the document's own tree of counted elements from a TinyXML parse and prints it back as
 * indented XML. LoadFromMemory parses into a temporary TinyXML document, and CopyElement copies it
 * recursively into new elements. Only a complete copy replaces the root. Save prints from the root
 * down through each element's ToString.
 */
#include "framework/XMLDocument.h"

#include <tinyxml.h>

#include "base/Utils.h"
#include "platform/Files.h"

namespace {

// &, <, > and " as character references.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // For example a<b & "c" becomes a&lt;b &amp; &quot;c&quot;. Apostrophes stay as they are, since
  // ToString always quotes values with double quotes.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string XMLDocument::XMLAttribute::ToString() const { return m_name + "=\"" + Escape(m_value) + "\""; }

void XMLDocument::XMLElement::AddAttribute(const std::string& name, const std::string& value) {
  m_attributes.push_back(AttributePtr(new XMLAttribute(name, value)));
}

void XMLDocument::XMLElement::AddAttribute(const char* name, const char* value) {
  // A null pointer becomes an empty string, because building a std::string from null is undefined.
  AddAttribute(std::string(name ? name : ""), std::string(value ? value : ""));
}

void XMLDocument::XMLElement::AddAttribute(const AttributePtr& attribute) {
  if (!attribute) return;
  m_attributes.push_back(attribute);
  m_attributesByName[attribute->GetName()] = attribute;
}

void XMLDocument::XMLElement::AddChild(const ElementPtr& child) {
  if (child) m_children.push_back(child);
}

XMLDocument::AttributePtr XMLDocument::XMLElement::GetAttribute(const std::string& name) const {
  // Searches the list, not the name map, so attributes from every overload are found and the first
  // of duplicate names wins.
  for (const AttributePtr& attribute : m_attributes)
    if (attribute->GetName() == name) return attribute;
  return nullptr;
}

bool XMLDocument::XMLElement::HasAttribute(const std::string& name) const {
  return bool(GetAttribute(name));
}

std::string XMLDocument::XMLElement::ToString(const std::string& indentation) const {
  std::string out = indentation + "<" + m_name;
  for (const AttributePtr& attribute : m_attributes) out += " " + attribute->ToString();
  // With an empty indentation, an element a with one empty child b prints as three lines: <a>,
  // then four blanks and <b/>, then </a>. An element with only the text x prints as <a>x</a>.
  if (m_text.empty() && m_children.empty()) return out + "/>";
  out += ">";
  out += m_text.empty() ? std::string("\n") : Escape(m_text);
  const std::string childIndentation = indentation + "    ";
  for (const ElementPtr& child : m_children) out += child->ToString(childIndentation) + "\n";
  if (m_text.empty()) out += indentation;
  return out + "</" + m_name + ">";
}

XMLDocument::XMLDocument(const std::string& rootName) : m_root(new XMLElement(rootName)) {}

void XMLDocument::CopyElement(const TiXmlElement& source, XMLElement& target) {
  // TinyXML's GetText answers only a text that is the element's first child, so texts elsewhere
  // are not copied.
  if (const char* text = source.GetText()) target.SetText(text);
  for (const TiXmlAttribute* a = source.FirstAttribute(); a; a = a->Next())
    target.AddAttribute(a->Name(), a->Value());
  for (const TiXmlElement* c = source.FirstChildElement(); c; c = c->NextSiblingElement()) {
    ElementPtr child(new XMLElement(c->Value()));
    CopyElement(*c, *child);
    target.AddChild(child);
  }
}

bool XMLDocument::Load(const std::string& path) {
  std::string data;
  if (!plat::ReadWholeFile(path, data)) return false;
  return LoadFromMemory(data);
}

bool XMLDocument::LoadFromMemory(const std::string& data) {
  TiXmlDocument document;
  // Legacy encoding: bytes are taken as they are (the content is 8-bit).
  document.Parse(data.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  const TiXmlElement* first = document.RootElement();
  if (document.Error() || !first) return false;
  ElementPtr root(new XMLElement(first->Value()));
  CopyElement(*first, *root);
  // Assigned only after the whole copy, so any failure above keeps the previous tree.
  m_root = root;
  return true;
}

bool XMLDocument::Save(const std::string& path) const {
  std::string target = path;
  // GetExecutablePath adjusts target in place before its folder is taken and created.
  GetExecutablePath(target);
  const std::string folder = GetPathDirectory(target);
  if (!folder.empty() && !plat::CreateFolders(folder)) return false;
  return plat::ReplaceFile(target, m_root->ToString(std::string()));
}
