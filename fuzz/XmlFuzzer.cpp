// Web-service replies: XML from the network, parsed into a tree and read by path as the reply clients
// and `velarin xml` read it.

#include "fuzz/FuzzCheck.h"
#include "kit/foundation/Log.h"
#include "net/vlXMLNode.h"
#include "net/vlXMLParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The paths the clients read, and the shapes the path grammar allows: attributes, restarts at the
// root (which repeat what follows once per match), an attribute step that ends the path early, and
// steps that can never match.
const char* const paths[] = {
    "",
    "rsp",
    "/rsp/@stat",
    "/rsp/err/@code",
    "/rsp/err/@msg",
    "/rsp/frob",
    "/rsp/auth/token",
    "/rsp/user/username",
    "/rsp/photoid",
    "rsp/photos/photo/@title",
    "@stat",
    "a/",
    "//",
    "rsp//rsp/@stat",
    "a//a//a//a",
    "rsp/@stat/err",
    "@@x",
};

void evaluate(const vlXMLNode& root, const vlXPath& path) {
    vlXMLNodes nodes = root.nodesForXPath(path);
    fuzzCheck(nodes.size() <= vlXMLNode::maximumResultCount,
              "a query answers at most maximumResultCount nodes");
    const vlXMLNode* last = root.nodeForXPath(path);
    fuzzCheck(last == (nodes.empty() ? nullptr : nodes.back()), "nodeForXPath answers the last node");
    (void)root.stringValueForXPath(path);
    (void)root.boolValueForXPath(path);
    (void)root.intValueForXPath(path);
    (void)path.stringValue();
}

// Every node of the tree, each checked to be its parent's child or attribute.
void walk(const vlXMLNode& root) {
    std::vector<const vlXMLNode*> pending{&root};
    while (!pending.empty()) {
        const vlXMLNode* node = pending.back();
        pending.pop_back();
        fuzzCheck(node->root() == &root, "every node leads up to the root");
        (void)node->boolValue();
        (void)node->intValue();
        for (const auto& [name, attribute] : node->attributes()) {
            fuzzCheck(attribute->parent() == node && attribute->isAttribute(),
                      "an attribute belongs to its element");
            fuzzCheck(node->attributeForKey(name) == attribute, "an attribute is found by its name");
        }
        for (const vlXMLNode* child : node->children()) {
            fuzzCheck(child->parent() == node, "a child belongs to its parent");
            pending.push_back(child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view document(reinterpret_cast<const char*>(data), size);
    vlXMLParser parser(document);
    std::unique_ptr<vlXMLNode> root = vlXMLNode::nodeWithParser(parser);
    fuzzCheck(root && root->isRoot(), "a parse always answers a root");
    walk(*root);
    for (const char* text : paths)
        evaluate(*root, vlXPath(text));
    // Printing goes through the log; a sink that drops the lines keeps the runs quiet.
    kit::setLogSink([](const std::string&) {});
    root->print();
    kit::setLogSink({});
    return 0;
}
