// A small document model for XML files: a tree of counted elements, each
// with a name, a text, attributes and children, read from a file that
// TinyXML parses, printable as indented XML and savable to a file.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "timer/RefCounted.h"

class TiXmlElement;

class XMLDocument {
 public:
  class XMLAttribute : public RefCounted {
   public:
    XMLAttribute(const std::string& name, const std::string& value) : m_name(name), m_value(value) {}
    const std::string& GetName() const { return m_name; }
    // The value.
    const std::string& GetText() const { return m_value; }
    // name="value", with &, <, > and " in the value written as references.
    std::string ToString() const;

   private:
    std::string m_name;
    std::string m_value;
  };
  using AttributePtr = CPointer<XMLAttribute>;

  class XMLElement;
  using ElementPtr = CPointer<XMLElement>;

  class XMLElement : public RefCounted {
   public:
    explicit XMLElement(const std::string& name) : m_name(name) {}

    const std::string& GetName() const { return m_name; }
    // Empty when the element has none.
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    // In document order.
    const std::vector<AttributePtr>& GetAttributes() const { return m_attributes; }
    const std::vector<ElementPtr>& GetChildren() const { return m_children; }

    // Appends a new attribute.
    void AddAttribute(const std::string& name, const std::string& value);
    void AddAttribute(const char* name, const char* value);
    // Appends the attribute and enters it by name, replacing an entry of the
    // same name there (the list keeps both).
    void AddAttribute(const AttributePtr& attribute);
    void AddChild(const ElementPtr& child);
    // The first attribute of exactly that name, or null.
    AttributePtr GetAttribute(const std::string& name) const;
    bool HasAttribute(const std::string& name) const;

    // The element as XML, each line starting with indentation; children are
    // indented by four more blanks. &, <, > and " in texts and attribute
    // values are written as references, so that the text loads back the same.
    std::string ToString(const std::string& indentation) const;

   private:
    std::string m_name;
    std::string m_text;
    std::vector<AttributePtr> m_attributes;
    std::vector<ElementPtr> m_children;
    std::map<std::string, AttributePtr> m_attributesByName;
  };

  // A document with a new, empty root element of that name.
  explicit XMLDocument(const std::string& rootName);
  XMLDocument(const XMLDocument&) = delete;
  XMLDocument& operator=(const XMLDocument&) = delete;

  // Reads the file (through the path resolver) and parses it; on success the
  // root becomes a copy of the file's first element (its text, attributes
  // and child elements; comments, declarations and texts after the first
  // are left out). A missing or malformed file answers false and keeps the
  // old tree. Texts keep the bytes of the file.
  bool Load(const std::string& path);
  // The same from bytes in memory.
  bool LoadFromMemory(const std::string& data);
  // Writes the root's XML (LF line ends). A relative path is taken from the
  // program's folder; missing folders are created. False when the file
  // could not be written (an existing file is then left as it was).
  bool Save(const std::string& path) const;

  const ElementPtr& GetRoot() const { return m_root; }

 private:
  static void CopyElement(const TiXmlElement& source, XMLElement& target);

  ElementPtr m_root;
};
