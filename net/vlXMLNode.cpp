#include "net/vlXMLNode.h"
#include "kit/foundation/Log.h"
#include "net/StringAdditions.h"
#include "net/vlXMLParser.h"

#include <algorithm>
#include <cassert>
#include <climits>

namespace {

bool isLeadingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The index of the first character after leading blanks and an optional sign; negative tells the sign.
std::size_t skipBlanksAndSign(const std::string& text, bool& negative) {
    std::size_t index = 0;
    while (index < text.size() && isLeadingBlank(text[index]))
        ++index;
    negative = index < text.size() && text[index] == '-';
    if (index < text.size() && (text[index] == '-' || text[index] == '+'))
        ++index;
    return index;
}

bool equalsIgnoringASCIICase(const std::string& text, std::string_view lowercase) {
    return std::equal(text.begin(), text.end(), lowercase.begin(), lowercase.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

vlXMLNodes childrenNamed(const vlXMLNodes& nodes, const std::string& name) {
    vlXMLNodes result;
    for (const vlXMLNode* node : nodes) {
        vlXMLNodes children = node->childrenWithElementName(name);
        result.insert(result.end(), children.begin(), children.end());
    }
    return result;
}

vlXMLNodes attributesNamed(const vlXMLNodes& nodes, const std::string& name) {
    vlXMLNodes result;
    for (const vlXMLNode* node : nodes)
        if (const vlXMLNode* attribute = node->attributeForKey(name))
            result.push_back(attribute);
    return result;
}

} // namespace

std::unique_ptr<vlXMLNode> vlXMLNode::nodeWithData(std::string_view data) {
    vlXMLParser parser(data);
    return nodeWithParser(parser);
}

std::unique_ptr<vlXMLNode> vlXMLNode::nodeWithData(const kit::Bytes& data) {
    return nodeWithData(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::unique_ptr<vlXMLNode> vlXMLNode::nodeWithData(const kit::Bytes& data, std::optional<kit::Error>& error) {
    vlXMLParser parser(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    auto root = nodeWithParser(parser);
    error = parser.error();
    return root;
}

std::unique_ptr<vlXMLNode> vlXMLNode::nodeWithParser(vlXMLParser& parser) {
    auto root = std::make_unique<vlXMLNode>();
    parser.setDelegate(root.get());
    parser.parse();
    return root;
}

// Destroying the children one level at a time keeps the stack flat however deep the tree is.
vlXMLNode::~vlXMLNode() {
    auto pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<vlXMLNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

const vlXMLNode* vlXMLNode::root() const {
    const vlXMLNode* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

const vlXMLNode* vlXMLNode::childAtIndex(std::size_t index) const {
    assert(index < m_children.size());
    return m_children[index].get();
}

vlXMLNodes vlXMLNode::children() const {
    vlXMLNodes result;
    result.reserve(m_children.size());
    for (const auto& child : m_children)
        result.push_back(child.get());
    return result;
}

void vlXMLNode::addChild(std::unique_ptr<vlXMLNode> child) {
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

vlXMLNodes vlXMLNode::childrenWithElementName(const std::string& name) const {
    vlXMLNodes result;
    for (const auto& child : m_children)
        if (child->m_elementName == name)
            result.push_back(child.get());
    return result;
}

void vlXMLNode::setAttributeName(std::string name) {
    m_attributeName = std::move(name);
    m_isAttribute = true;
}

std::map<std::string, const vlXMLNode*> vlXMLNode::attributes() const {
    std::map<std::string, const vlXMLNode*> result;
    for (const auto& attribute : m_attributes)
        result.emplace(attribute->m_attributeName, attribute.get());
    return result;
}

void vlXMLNode::setAttributes(std::map<std::string, std::string> attributes) {
    m_attributes.clear();
    m_attributes.reserve(attributes.size());
    for (auto& [name, value] : attributes) {
        auto attribute = std::make_unique<vlXMLNode>();
        attribute->m_stringValue = std::move(value);
        attribute->setAttributeName(name);
        attribute->m_parent = this;
        m_attributes.push_back(std::move(attribute));
    }
}

const vlXMLNode* vlXMLNode::attributeForKey(const std::string& name) const {
    auto found = std::lower_bound(
        m_attributes.begin(), m_attributes.end(), name,
        [](const auto& attribute, const std::string& key) { return attribute->m_attributeName < key; });
    return found != m_attributes.end() && (*found)->m_attributeName == name ? found->get() : nullptr;
}

bool vlXMLNode::boolValue() const {
    if (!m_stringValue)
        return false;
    const std::string& text = *m_stringValue;
    bool negative = false;
    std::size_t index = skipBlanksAndSign(text, negative);
    while (index < text.size() && text[index] == '0')
        ++index;
    if (index < text.size() && std::string_view("YyTt123456789").find(text[index]) != std::string_view::npos)
        return true;
    return equalsIgnoringASCIICase(text, "ok");
}

int vlXMLNode::intValue() const {
    if (!m_stringValue)
        return 0;
    const std::string& text = *m_stringValue;
    bool negative = false;
    long long magnitude = 0;
    for (std::size_t index = skipBlanksAndSign(text, negative);
         index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index)
        magnitude = std::min(magnitude * 10 + (text[index] - '0'), (long long)INT_MAX + 1);
    return int(std::clamp(negative ? -magnitude : magnitude, (long long)INT_MIN, (long long)INT_MAX));
}

// Walks the path one step at a time over the set of nodes reached so far instead of recursing once per
// step, so a path of any length is safe. Nodes reached by one run of element steps are distinct; only a
// restart at the root multiplies them, and then every match repeats the same later results.
vlXMLNodes vlXMLNode::nodesForXPath(const vlXPath& path) const {
    vlXMLNodes matches{this};
    std::size_t repetitions = 1;
    for (auto step = path.steps().begin(); step != path.steps().end() && !matches.empty(); ++step) {
        if (step->isRootStep()) {
            repetitions = std::min(repetitions * matches.size(), maximumResultCount);
            matches = {root()};
        } else if (step->attribute()) {
            matches = attributesNamed(matches, step->string());
            break;
        } else {
            matches = childrenNamed(matches, step->string());
        }
    }
    if (matches.empty())
        return {};
    repetitions = std::min(repetitions, std::max<std::size_t>(1, maximumResultCount / matches.size()));
    vlXMLNodes result;
    result.reserve(matches.size() * repetitions);
    for (std::size_t repetition = 0; repetition < repetitions; ++repetition)
        result.insert(result.end(), matches.begin(), matches.end());
    return result;
}

const vlXMLNode* vlXMLNode::nodeForXPath(const vlXPath& path) const {
    vlXMLNodes nodes = nodesForXPath(path);
    return nodes.empty() ? nullptr : nodes.back();
}

std::optional<std::string> vlXMLNode::stringValueForXPath(const vlXPath& path) const {
    const vlXMLNode* node = nodeForXPath(path);
    return node ? node->m_stringValue : std::nullopt;
}

bool vlXMLNode::boolValueForXPath(const vlXPath& path) const {
    const vlXMLNode* node = nodeForXPath(path);
    return node && node->boolValue();
}

int vlXMLNode::intValueForXPath(const vlXPath& path) const {
    const vlXMLNode* node = nodeForXPath(path);
    return node ? node->intValue() : 0;
}

// A stack of pending lines instead of recursion keeps the stack flat however deep the tree is. A node's
// attributes and children are pushed in reverse, under their headings, so they pop in order.
void vlXMLNode::print() const {
    struct Entry {
        const vlXMLNode* node;
        int level;
        const char* heading;
    };
    std::vector<Entry> pending{{this, 0, nullptr}};
    while (!pending.empty()) {
        Entry entry = pending.back();
        pending.pop_back();
        std::string prefix(std::size_t(entry.level) * 3, ' ');
        if (entry.heading) {
            kit::log(prefix + "   " + entry.heading);
            continue;
        }
        const vlXMLNode& node = *entry.node;
        kit::log(prefix + node.printedLine());
        if (!node.m_children.empty()) {
            for (auto child = node.m_children.rbegin(); child != node.m_children.rend(); ++child)
                pending.push_back({child->get(), entry.level + 1, nullptr});
            pending.push_back({nullptr, entry.level, "CHILDREN"});
        }
        if (!node.m_attributes.empty()) {
            for (auto attribute = node.m_attributes.rbegin(); attribute != node.m_attributes.rend();
                 ++attribute)
                pending.push_back({attribute->get(), entry.level + 1, nullptr});
            pending.push_back({nullptr, entry.level, "ATTRIBUTES"});
        }
    }
}

std::string vlXMLNode::printedLine() const {
    if (m_isAttribute)
        return " - " + m_attributeName + " = " + m_stringValue.value_or("");
    if (!m_elementName.empty())
        return " - <" + m_elementName + ">" + (m_stringValue ? " " + *m_stringValue : "");
    if (m_stringValue)
        return " - " + *m_stringValue;
    return isRoot() ? " - (root)" : " - (node)";
}

void vlXMLNode::parserDidStartElement(vlXMLParser& parser, const std::string& elementName,
                                      std::map<std::string, std::string> attributes) {
    auto child = std::make_unique<vlXMLNode>();
    child->setElementName(elementName);
    child->setAttributes(std::move(attributes));
    vlXMLNode* opened = child.get();
    addChild(std::move(child));
    parser.setDelegate(opened);
}

void vlXMLNode::parserDidEndElement(vlXMLParser& parser, const std::string& elementName) {
    parser.setDelegate(m_parent ? m_parent : this);
}

void vlXMLNode::parserFoundCharacters(vlXMLParser& parser, const std::string& characters) {
    if (!onlyWhitespace(characters))
        m_stringValue = characters;
}
