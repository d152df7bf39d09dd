#pragma once

#include "kit/foundation/Files.h"
#include "kit/foundation/Result.h"
#include "net/vlXPath.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class vlXMLNode;
class vlXMLParser;

/// Nodes answered by a query: pointers into the tree, valid as long as the tree's root lives.
using vlXMLNodes = std::vector<const vlXMLNode*>;

/// One node of a parsed XML reply: the root (no parent, no element name), an element, or an attribute.
/// A node owns its children and its attribute nodes; the tree is built once and afterwards only read,
/// so everything below the root is reached as const. Building, destroying and printing do not recurse,
/// so the depth of a tree is bounded only by memory.
class vlXMLNode {
public:
    /// The most nodes one query answers; see nodesForXPath().
    static constexpr std::size_t maximumResultCount = std::size_t(1) << 20;

    /// Parses an XML document into a new tree and answers its root. The root is answered even when the
    /// document is not well-formed or is refused (see vlXMLParser): it then holds what was read before
    /// the error, so the values a whole reply would have held are missing.
    static std::unique_ptr<vlXMLNode> nodeWithData(std::string_view data);
    static std::unique_ptr<vlXMLNode> nodeWithData(const kit::Bytes& data);
    /// As nodeWithData(), and tells in error why the document was not read whole (nothing when it was),
    /// for callers that must not take a truncated or refused reply for a whole one.
    static std::unique_ptr<vlXMLNode> nodeWithData(const kit::Bytes& data, std::optional<kit::Error>& error);
    /// Makes a new root the parser's delegate, runs the parse and answers the root; parser.error() then
    /// tells why the document was not read whole.
    static std::unique_ptr<vlXMLNode> nodeWithParser(vlXMLParser& parser);

    vlXMLNode() = default;
    ~vlXMLNode();
    vlXMLNode(const vlXMLNode&) = delete;
    vlXMLNode& operator=(const vlXMLNode&) = delete;

    /// The node reached by following parent() to the top; the node itself when it has no parent.
    const vlXMLNode* root() const;
    bool isRoot() const { return !m_parent; }
    /// The enclosing element (the element that carries an attribute), or the root; nothing for the root.
    const vlXMLNode* parent() const { return m_parent; }
    std::size_t childCount() const { return m_children.size(); }
    /// The child at index, which must be below childCount().
    const vlXMLNode* childAtIndex(std::size_t index) const;
    vlXMLNodes children() const;
    /// Takes the child, makes this node its parent and appends it.
    void addChild(std::unique_ptr<vlXMLNode> child);
    /// The direct children with exactly that element name, in document order.
    vlXMLNodes childrenWithElementName(const std::string& name) const;

    /// The element's name as written, namespace prefix included; empty for the root and attributes.
    const std::string& elementName() const { return m_elementName; }
    void setElementName(std::string name) { m_elementName = std::move(name); }
    /// The element's text or the attribute's value; nothing for an element without text.
    const std::optional<std::string>& stringValue() const { return m_stringValue; }
    void setStringValue(std::optional<std::string> value) { m_stringValue = std::move(value); }
    const std::string& attributeName() const { return m_attributeName; }
    /// Names the attribute this node stands for, which makes it an attribute node.
    void setAttributeName(std::string name);
    bool isAttribute() const { return m_isAttribute; }

    /// The attribute nodes by name.
    std::map<std::string, const vlXMLNode*> attributes() const;
    /// Throws the attributes away and makes one attribute node per name, with this node as its parent.
    void setAttributes(std::map<std::string, std::string> attributes);
    const vlXMLNode* attributeForKey(const std::string& name) const;

    /// True for a value that starts (after blanks, a sign and zeros) with Y, y, T, t or a digit 1 to 9,
    /// and for "ok" in any letter case: "ok", "1", "yes" and "true" are true; "fail", "0" and no value
    /// are false.
    bool boolValue() const;
    /// The leading decimal integer of the value after blanks and a sign, clamped to the range of int; 0
    /// when there are no digits or no value.
    int intValue() const;

    /// The nodes path leads to from this node, in document order. An element step moves to the
    /// children of that name; an attribute step moves to the attribute of that name and ends the path
    /// (later steps are ignored); an empty step restarts at the root, so "" answers the root and
    /// "/rsp" equals "rsp" on the root. A restart after several matches repeats what follows once per
    /// match; the repetition stops at maximumResultCount nodes, whole repetitions at a time, so the
    /// last node is always the right one.
    vlXMLNodes nodesForXPath(const vlXPath& path) const;
    /// The last node of nodesForXPath(), or nothing.
    const vlXMLNode* nodeForXPath(const vlXPath& path) const;
    /// The value of nodeForXPath(), or nothing.
    std::optional<std::string> stringValueForXPath(const vlXPath& path) const;
    /// boolValue() of nodeForXPath(); false when nothing matches.
    bool boolValueForXPath(const vlXPath& path) const;
    /// intValue() of nodeForXPath(); 0 when nothing matches.
    int intValueForXPath(const vlXPath& path) const;

    /// Logs the subtree, one line per node, indented by three spaces per level, with its attributes
    /// and children under "ATTRIBUTES" and "CHILDREN" headings.
    void print() const;

    // Parser delegate operations: the parser hands each event to the node that is open, and opening
    // or closing an element hands delegation to the child or back to the parent.
    void parserDidStartElement(vlXMLParser& parser, const std::string& elementName,
                               std::map<std::string, std::string> attributes);
    void parserDidEndElement(vlXMLParser& parser, const std::string& elementName);
    /// Keeps a chunk of text as the value unless it is blank (spaces, tabs and line feeds only).
    void parserFoundCharacters(vlXMLParser& parser, const std::string& characters);

private:
    std::string printedLine() const;

    vlXMLNode* m_parent = nullptr;
    std::vector<std::unique_ptr<vlXMLNode>> m_children;
    std::vector<std::unique_ptr<vlXMLNode>> m_attributes; // in name order
    std::string m_elementName;
    std::optional<std::string> m_stringValue;
    std::string m_attributeName;
    bool m_isAttribute = false;
};
