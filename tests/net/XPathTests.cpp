#include "net/vlXMLNode.h"
#include "net/vlXPath.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// Each step written as its name, with a leading "@" for attribute steps and "·" for an empty step.
std::vector<std::string> stepsOf(const vlXPath& path) {
    std::vector<std::string> steps;
    for (const vlXPathStep& step : path.steps())
        steps.push_back(step.string().empty() ? "·" : (step.attribute() ? "@" : "") + step.string());
    return steps;
}

const char* const twoFrobs = R"(<rsp stat="ok">
  <frob>first</frob>
  <err code="1" c="2"/>
  <frob>second</frob>
</rsp>)";

} // namespace

TEST(XPathTests, TextSplitsIntoStepsAtEverySlash) {
    struct Case {
        const char* text;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"", {"·"}},
        {"/", {"·", "·"}},
        {"//", {"·", "·", "·"}},
        {"/rsp/@stat", {"·", "rsp", "@stat"}},
        {"rsp/frob/", {"rsp", "frob", "·"}},
        {"a//b", {"a", "·", "b"}},
        {"@", {"@"}},
        {"@x", {"@x"}}, // two characters: an element step, attribute flag off
        {"@ab", {"@ab"}},
        {"@@x", {"@@x"}},
        {"/rsp/@", {"·", "rsp", "@"}},
    };
    for (const Case& c : cases) {
        vlXPath path(c.text);
        EXPECT_EQ(stepsOf(path), c.steps) << c.text;
        EXPECT_EQ(path.count(), c.steps.size()) << c.text;
        EXPECT_EQ(path.stringValue(), c.text) << "the path writes back the text it was read from";
    }
    EXPECT_FALSE(vlXPathStep("@x").attribute());
    EXPECT_TRUE(vlXPathStep("@ab").attribute());
    EXPECT_EQ(vlXPathStep("@ab").string(), "ab");
    EXPECT_TRUE(vlXPathStep("@@x").attribute());
    EXPECT_EQ(vlXPathStep("@@x").string(), "@x");
    EXPECT_EQ(vlXPathStep("@@x").description(), "@x");
}

TEST(XPathTests, PoppingStepsFromACopyLeavesTheOriginalWhole) {
    vlXPath path("/rsp/err/@code");
    vlXPath copy = path;
    std::vector<std::string> popped;
    while (auto step = copy.popStep())
        popped.push_back(step->string());
    EXPECT_EQ(popped, (std::vector<std::string>{"", "rsp", "err", "code"}));
    EXPECT_EQ(copy.count(), 0u);
    EXPECT_EQ(copy.lastStep(), nullptr);
    EXPECT_FALSE(copy.popStep());
    EXPECT_EQ(path.count(), 4u);
    ASSERT_TRUE(path.lastStep());
    EXPECT_TRUE(path.lastStep()->attribute());
    EXPECT_EQ(path.stringValue(), "/rsp/err/@code");
}

TEST(XPathTests, DescriptionNamesTheClassIdentityAndPath) {
    vlXPath path = vlXPath::XPathWithString("/rsp/@stat");
    EXPECT_TRUE(std::regex_match(path.description(), std::regex(R"(<vlXPath \(0x[0-9a-f]+\): /rsp/@stat>)")))
        << path.description();
}

TEST(XPathTests, PathEdgeCasesOnAReply) {
    auto root = vlXMLNode::nodeWithData(std::string_view(twoFrobs));
    const vlXMLNode* rsp = root->childAtIndex(0);
    const vlXMLNode* first = rsp->childAtIndex(0);
    const vlXMLNode* second = rsp->childAtIndex(2);
    const vlXMLNode* stat = rsp->attributeForKey("stat");
    struct Case {
        const char* path;
        vlXMLNodes nodes;
    };
    const Case cases[] = {
        {"/rsp/frob", {first, second}},
        {"rsp/frob", {first, second}},
        {"/rsp/@stat", {stat}},
        {"/rsp/@stat/more/steps", {stat}},
        {"/rsp/@stat//rsp", {stat}},
        {"", {root.get()}},
        {"/", {root.get()}},
        {"//", {root.get()}},
        {"/rsp/frob/", {root.get(), root.get()}},
        {"/rsp/frob//rsp", {rsp, rsp}},
        {"/rsp//rsp/frob", {first, second}},
        {"/rsp/frob//rsp/frob", {first, second, first, second}},
        {"/rsp/@s", {}},
        {"/rsp/@stat2", {}},
        {"@", {}},
        {"@@x", {}},
        {"/@", {}},
        {"/rsp/frob/@", {}},
        {"/rsp/frob/@x", {}},
        {"/rsp/err/@c", {}},
        {"/rsp/err/@code/@code", {rsp->childAtIndex(1)->attributeForKey("code")}},
        {"/rsp/missing//rsp", {}},
        {"/rsp/frob/text()", {}},
        {"/rsp/*", {}},
        {"/rsp/..", {}},
        {"/rsp/frob[1]", {}},
        {"/rsp/ frob", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root->nodesForXPath(c.path), c.nodes) << "path \"" << c.path << "\"";

    EXPECT_EQ(root->stringValueForXPath("/rsp/frob"), "second") << "the last match answers";
    EXPECT_EQ(root->nodeForXPath("/rsp/nothing"), nullptr);
    EXPECT_EQ(root->stringValueForXPath(""), std::nullopt) << "the root has no value";
}

TEST(XPathTests, AnAtSignAndOneLetterNameAnElement) {
    vlXMLNode root;
    root.setAttributes({{"x", "attribute x"}, {"@x", "attribute @x"}});
    auto element = std::make_unique<vlXMLNode>();
    element->setElementName("@x");
    element->setStringValue("element @x");
    root.addChild(std::move(element));
    EXPECT_EQ(root.stringValueForXPath("@x"), "element @x");
    EXPECT_EQ(root.stringValueForXPath("@@x"), "attribute @x");
    EXPECT_EQ(root.stringValueForXPath("@xx"), std::nullopt);
}

TEST(XPathTests, PathsAreEvaluatedFromTheNodeTheyAreAskedOf) {
    auto root = vlXMLNode::nodeWithData(std::string_view(twoFrobs));
    const vlXMLNode* rsp = root->childAtIndex(0);
    EXPECT_EQ(rsp->nodesForXPath(vlXPath()), vlXMLNodes{rsp}) << "a path without steps answers the node";
    EXPECT_EQ(rsp->stringValueForXPath("frob"), "second");
    EXPECT_EQ(rsp->stringValueForXPath("@stat"), "ok");
    EXPECT_EQ(rsp->nodesForXPath("rsp").size(), 0u);
    EXPECT_EQ(rsp->stringValueForXPath("/rsp/err/@code"), "1") << "an empty step restarts at the root";
    const vlXMLNode* frob = rsp->childAtIndex(0);
    EXPECT_EQ(frob->nodesForXPath("/"), vlXMLNodes{root.get()});
}

TEST(XPathTests, RestartsAfterManyMatchesStayBounded) {
    auto root = vlXMLNode::nodeWithData(std::string_view(twoFrobs));
    const vlXMLNode* second = root->childAtIndex(0)->childAtIndex(2);
    std::string path = "/rsp/frob";
    for (int i = 0; i < 60; ++i)
        path += "//rsp/frob";
    vlXMLNodes nodes = root->nodesForXPath(path);
    EXPECT_EQ(nodes.size(), vlXMLNode::maximumResultCount);
    EXPECT_EQ(nodes.back(), second);
    EXPECT_EQ(root->stringValueForXPath(path), "second");
}

TEST(XPathTests, PathsOfAnyTextNeverFail) {
    auto root = vlXMLNode::nodeWithData(std::string_view(twoFrobs));
    std::string slashes(100000, '/');
    std::string binary("\0/\xff/@\0\0", 7);
    for (const std::string& text :
         {slashes, binary, std::string("@@"), std::string("@/@/@"), slashes + "rsp"}) {
        vlXPath path(text);
        EXPECT_EQ(path.stringValue(), text);
        EXPECT_LE(root->nodesForXPath(path).size(), 1u);
    }
    EXPECT_EQ(root->nodesForXPath(slashes), vlXMLNodes{root.get()});
}
