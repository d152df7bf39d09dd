#include "net/vlXMLNode.h"
#include "net/vlXMLParser.h"
#include "tests/support/TemporaryHome.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

const char* const flickrAuthReply = R"(<?xml version="1.0" encoding="utf-8" ?>
<rsp stat="ok">
  <auth>
    <token>45-76598454353455</token>
    <perms>write</perms>
    <user nsid="12037949754@N01" username="Bees" fullname="Cal &amp; Co" />
  </auth>
  <frob>abc</frob>
  <user id="12@N01"><username>Zoë</username></user>
</rsp>
)";

const char* const flickrErrorReply = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                                     "<rsp stat=\"fail\">\n"
                                     "\t<err code=\"98\" msg=\"Invalid auth token\" />\n"
                                     "</rsp>\n";

const char* const facebookSessionReply = R"(<?xml version="1.0" encoding="UTF-8"?>
<Auth_getSession_response xmlns="http://api.facebook.com/1.0/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://api.facebook.com/1.0/ http://api.facebook.com/1.0/facebook.xsd">
  <session_key>5f34e11bfb97c762e439e6a5-8055</session_key>
  <uid>8055</uid>
  <expires>1173309298</expires>
  <secret>0d3c4e9f5b1c</secret>
</Auth_getSession_response>
)";

const char* const facebookErrorReply = R"(<?xml version="1.0" encoding="UTF-8"?>
<error_response xmlns="http://api.facebook.com/1.0/">
  <error_code>102</error_code>
  <error_msg>Session key invalid or no longer valid</error_msg>
  <request_args list="true">
    <arg><key>method</key><value>facebook.users.getInfo</value></arg>
    <arg><key>uid</key><value>8055</value></arg>
  </request_args>
</error_response>
)";

const char* const facebookUserReply = R"(<?xml version="1.0" encoding="UTF-8"?>
<Users_getInfo_response xmlns="http://api.facebook.com/1.0/" list="true">
  <user>
    <uid>8055</uid>
    <first_name>Zoë</first_name>
    <fb:name>Zoë Adams</fb:name>
  </user>
</Users_getInfo_response>
)";

const char* const tumblrReply = R"(<?xml version="1.0" encoding="UTF-8"?>
<tumblr version="1.0">
  <tumblelog name="demo" title="Demo &amp; Co" timezone="US/Eastern"/>
  <posts start="0" total="2">
    <post id="117" type="photo"><photo-caption>Sunset
over the bay</photo-caption></post>
    <post id="118" type="regular"><regular-body>Line one&#10;Line two</regular-body></post>
  </posts>
</tumblr>
)";

struct PathCase {
    const char* path;
    std::optional<std::string> string;
    bool boolean;
    int integer;
    std::size_t count;
};

void expectPaths(const char* document, std::initializer_list<PathCase> cases) {
    auto root = vlXMLNode::nodeWithData(std::string_view(document));
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string("path \"") + c.path + "\"");
        EXPECT_EQ(root->stringValueForXPath(c.path), c.string);
        EXPECT_EQ(root->boolValueForXPath(c.path), c.boolean);
        EXPECT_EQ(root->intValueForXPath(c.path), c.integer);
        EXPECT_EQ(root->nodesForXPath(c.path).size(), c.count);
    }
}

std::optional<std::string> valueOf(const std::string& document, const char* path) {
    return vlXMLNode::nodeWithData(std::string_view(document))->stringValueForXPath(path);
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string result;
    result.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

std::size_t depthOf(const vlXMLNode& root) {
    std::size_t depth = 0;
    for (const vlXMLNode* node = &root; node->childCount() > 0; node = node->childAtIndex(0))
        ++depth;
    return depth;
}

} // namespace

TEST(XMLTests, FlickrRepliesAnswerTheirPaths) {
    expectPaths(flickrAuthReply, {
                                     {"/rsp/@stat", "ok", true, 0, 1},
                                     {"rsp/@stat", "ok", true, 0, 1},
                                     {"/rsp/frob", "abc", false, 0, 1},
                                     {"/rsp/err/@code", std::nullopt, false, 0, 0},
                                     {"/rsp/err/@msg", std::nullopt, false, 0, 0},
                                     {"/rsp/auth/token", "45-76598454353455", true, 45, 1},
                                     {"/rsp/auth/perms", "write", false, 0, 1},
                                     {"/rsp/auth/token/perms", std::nullopt, false, 0, 0},
                                     {"/rsp/auth/user/@username", "Bees", false, 0, 1},
                                     {"/rsp/auth/user/@nsid", "12037949754@N01", true, INT_MAX, 1},
                                     {"/rsp/auth/user/@fullname", "Cal & Co", false, 0, 1},
                                     {"/rsp/user/@id", "12@N01", true, 12, 1},
                                     {"/rsp/user/username", "Zoë", false, 0, 1},
                                     {"/rsp/auth", std::nullopt, false, 0, 1},
                                     {"/RSP/@stat", std::nullopt, false, 0, 0},
                                     {"/rsp/@STAT", std::nullopt, false, 0, 0},
                                 });
    expectPaths(flickrErrorReply, {
                                      {"/rsp/@stat", "fail", false, 0, 1},
                                      {"/rsp/err/@code", "98", true, 98, 1},
                                      {"/rsp/err/@msg", "Invalid auth token", false, 0, 1},
                                      {"/rsp/frob", std::nullopt, false, 0, 0},
                                  });
}

TEST(XMLTests, FacebookRepliesAnswerTheirPaths) {
    expectPaths(facebookSessionReply,
                {
                    {"Auth_getSession_response/session_key", "5f34e11bfb97c762e439e6a5-8055", true, 5, 1},
                    {"Auth_getSession_response/secret", "0d3c4e9f5b1c", false, 0, 1},
                    {"Auth_getSession_response/expires", "1173309298", true, 1173309298, 1},
                    {"Auth_getSession_response/uid", "8055", true, 8055, 1},
                    {"/error_response", std::nullopt, false, 0, 0},
                    // Namespaces are not processed: declarations are attributes and prefixes part of names.
                    {"/Auth_getSession_response/@xmlns", "http://api.facebook.com/1.0/", false, 0, 1},
                    {"/Auth_getSession_response/@xsi:schemaLocation",
                     "http://api.facebook.com/1.0/ http://api.facebook.com/1.0/facebook.xsd", false, 0, 1},
                });
    expectPaths(facebookErrorReply, {
                                        {"/error_response", std::nullopt, false, 0, 1},
                                        {"error_response/error_code", "102", true, 102, 1},
                                        {"error_response/request_args/@list", "true", true, 0, 1},
                                        {"error_response/request_args/arg/value", "8055", true, 8055, 2},
                                        {"Auth_getSession_response/session_key", std::nullopt, false, 0, 0},
                                    });
    expectPaths(facebookUserReply, {
                                       {"Users_getInfo_response/user/first_name", "Zoë", false, 0, 1},
                                       {"Users_getInfo_response/user/fb:name", "Zoë Adams", false, 0, 1},
                                       {"Users_getInfo_response/user/name", std::nullopt, false, 0, 0},
                                   });
    expectPaths(R"(<?xml version="1.0" encoding="UTF-8"?>
<Users_hasAppPermission_response xmlns="http://api.facebook.com/1.0/">1</Users_hasAppPermission_response>)",
                {{"Users_hasAppPermission_response", "1", true, 1, 1}});
    expectPaths(R"(<?xml version="1.0" encoding="UTF-8"?>
<Auth_createToken_response xmlns="http://api.facebook.com/1.0/">3e4a22bb2f5ed75114b0fc9995ea85f1</Auth_createToken_response>)",
                {{"Auth_createToken_response", "3e4a22bb2f5ed75114b0fc9995ea85f1", true, 3, 1}});
}

TEST(XMLTests, TumblrReplyAnswersItsPaths) {
    expectPaths(tumblrReply, {
                                 {"/tumblr/@version", "1.0", true, 1, 1},
                                 {"/tumblr/tumblelog/@title", "Demo & Co", false, 0, 1},
                                 {"/tumblr/posts/post/@id", "118", true, 118, 2},
                                 {"/tumblr/posts/post/photo-caption", "Sunset\nover the bay", false, 0, 1},
                                 // The line feed reference is a blank chunk of its own; the last chunk wins.
                                 {"/tumblr/posts/post/regular-body", "Line two", false, 0, 1},
                             });
}

TEST(XMLTests, TheTreeMirrorsTheDocument) {
    auto root = vlXMLNode::nodeWithData(std::string_view(flickrAuthReply));
    EXPECT_TRUE(root->isRoot());
    EXPECT_EQ(root->elementName(), "");
    ASSERT_EQ(root->childCount(), 1u);

    const vlXMLNode* rsp = root->childAtIndex(0);
    EXPECT_EQ(rsp->elementName(), "rsp");
    EXPECT_EQ(rsp->parent(), root.get());
    EXPECT_FALSE(rsp->isAttribute());
    EXPECT_FALSE(rsp->stringValue()) << "indentation never becomes a value";
    EXPECT_EQ(rsp->childCount(), 3u) << "attributes are not children";
    std::vector<std::string> names;
    for (const vlXMLNode* child : rsp->children())
        names.push_back(child->elementName());
    EXPECT_EQ(names, (std::vector<std::string>{"auth", "frob", "user"}));

    const vlXMLNode* stat = rsp->attributeForKey("stat");
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->isAttribute());
    EXPECT_EQ(stat->attributeName(), "stat");
    EXPECT_EQ(stat->stringValue(), "ok");
    EXPECT_EQ(stat->parent(), rsp);
    EXPECT_EQ(stat->root(), root.get());
    EXPECT_EQ(rsp->attributeForKey("missing"), nullptr);

    const vlXMLNode* user = rsp->childrenWithElementName("auth").at(0)->childrenWithElementName("user").at(0);
    auto attributes = user->attributes();
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes.at("nsid")->stringValue(), "12037949754@N01");
    EXPECT_TRUE(rsp->childrenWithElementName("Frob").empty());
}

TEST(XMLTests, TextChunksFollowTheBlankAndLastChunkRules) {
    struct Case {
        const char* document;
        const char* path;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"<a>Zoë</a>", "/a", "Zoë"},
        {"<a>  </a>", "/a", std::nullopt},
        {"<a>\n\t <b>x</b>\n</a>", "/a", std::nullopt},
        {"<a>\n\t <b>x</b>\n</a>", "/a/b", "x"},
        {"<a>Tom &amp; Jerry</a>", "/a", " Jerry"},
        {"<a>AT&amp;T</a>", "/a", "T"},
        {"<a>Tom &amp;  </a>", "/a", "&"},
        {"<a>Zo&#235;</a>", "/a", "ë"},
        {"<a>&#9;&#10; </a>", "/a", std::nullopt},
        {"<a>&#13;</a>", "/a", "\r"},
        {"<a>first line\nsecond line</a>", "/a", "first line\nsecond line"},
        {"<a>one\r\ntwo</a>", "/a", "one\ntwo"},
        {"<a><![CDATA[<b>&amp;</b>]]></a>", "/a", "<b>&amp;</b>"},
        {"<a>before<b/>\n</a>", "/a", "before"},
        {"<a>before<b>x</b>after</a>", "/a", "after"},
        {"<a>caf\xe9</a>", "/a", std::nullopt}, // not UTF-8: not well-formed, so no value
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xe9</a>", "/a", "café"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(c.document, c.path), c.value) << c.document;
}

TEST(XMLTests, BoolAndIntValuesReadLikeTheReplyClientsExpect) {
    struct Case {
        std::optional<std::string> value;
        bool boolean;
        int integer;
    };
    const Case cases[] = {
        {"ok", true, 0},
        {"OK", true, 0},
        {"oK", true, 0},
        {"1", true, 1},
        {"yes", true, 0},
        {"YES", true, 0},
        {"true", true, 0},
        {"True", true, 0},
        {"fail", false, 0},
        {"0", false, 0},
        {"00", false, 0},
        {"-0", false, 0},
        {"", false, 0},
        {std::nullopt, false, 0},
        {"no", false, 0},
        {"false", false, 0},
        {"okay", false, 0},
        {" ok", false, 0},
        {"  -007", true, -7},
        {"+0y", true, 0},
        {"\n\t42 apples", true, 42},
        {"98", true, 98},
        {"+7", true, 7},
        {"- 5", false, 0},
        {"0x1A", false, 0},
        {"2147483647", true, INT_MAX},
        {"2147483648", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"-2147483649", true, INT_MIN},
        {"99999999999999999999999999", true, INT_MAX},
    };
    for (const Case& c : cases) {
        vlXMLNode node;
        node.setStringValue(c.value);
        EXPECT_EQ(node.boolValue(), c.boolean) << c.value.value_or("(absent)");
        EXPECT_EQ(node.intValue(), c.integer) << c.value.value_or("(absent)");
    }
}

TEST(XMLTests, AddChildAndSetAttributesOwnAndLinkTheirNodes) {
    vlXMLNode root;
    auto element = std::make_unique<vlXMLNode>();
    element->setElementName("photo");
    element->setAttributes({{"id", "7"}, {"title", "old"}});
    element->setAttributes({{"title", "new"}});
    vlXMLNode* photo = element.get();
    root.addChild(std::move(element));

    EXPECT_EQ(photo->parent(), &root);
    EXPECT_EQ(photo->root(), &root);
    EXPECT_FALSE(photo->isRoot());
    EXPECT_EQ(photo->attributeForKey("id"), nullptr) << "setAttributes replaces the whole map";
    const vlXMLNode* title = photo->attributeForKey("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->stringValue(), "new");
    EXPECT_EQ(title->parent(), photo);
    EXPECT_EQ(root.nodeForXPath("photo/@title"), title);
}

TEST(XMLTests, PrintLogsTheTreeWithHeadingsAndIndentation) {
    auto root =
        vlXMLNode::nodeWithData(std::string_view(R"(<rsp stat="ok" a="1"><frob>abc</frob><auth/></rsp>)"));
    auto textOnly = std::make_unique<vlXMLNode>();
    textOnly->setStringValue("loose text");
    root->addChild(std::move(textOnly));
    root->addChild(std::make_unique<vlXMLNode>());

    testing_support::LogCapture log;
    root->print();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               " - (root)",
                               "   CHILDREN",
                               "    - <rsp>",
                               "      ATTRIBUTES",
                               "       - a = 1",
                               "       - stat = ok",
                               "      CHILDREN",
                               "       - <frob> abc",
                               "       - <auth>",
                               "    - loose text",
                               "    - (node)",
                           }));
}

TEST(XMLTests, HostileDocumentsStopCleanly) {
    struct Case {
        const char* name;
        std::string document;
        const char* error;
        std::size_t depth; // levels of elements built before the error
    };
    const std::string nested = repeated("<a>", 100000) + repeated("</a>", 100000);
    const std::string laughs = R"(<?xml version="1.0"?>
<!DOCTYPE lolz [
 <!ENTITY lol "lol">
 <!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
 <!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">
 <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
 <!ENTITY lol9 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
]>
<rsp stat="ok"><frob>&lol9;</frob></rsp>)";
    const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE rsp [<!ENTITY secret SYSTEM "file:///etc/passwd">]>
<rsp stat="ok"><frob>&secret;</frob></rsp>)";
    const std::string parameterEntity = R"(<?xml version="1.0"?>
<!DOCTYPE rsp [<!ENTITY % remote SYSTEM "http://127.0.0.1:9/evil.dtd"> %remote;]>
<rsp stat="ok"/>)";
    const Case cases[] = {
        {"deep nesting", nested, "nested deeper than 1024 levels", 1024},
        {"billion laughs", laughs, "entity declarations are refused", 0},
        {"external entity", external, "entity declarations are refused", 0},
        {"parameter entity", parameterEntity, "entity declarations are refused", 0},
        {"too large", "<a>" + std::string(vlXMLParser::maximumInputSize, 'x') + "</a>", "larger than 32 MB",
         0},
        {"too many nodes", "<r>" + repeated("<a/>", vlXMLParser::maximumNodeCount + 1) + "</r>",
         "more than 500000 elements and attributes", 2},
        {"empty", "", "no element found", 0},
        {"not XML", R"({"stat": "ok", "frob": "abc"})", "not well-formed", 0},
        {"truncated", R"(<rsp stat="ok"><auth><token>45-7659)", "line 1", 3},
        {"HTML page", "<html><body><p>502 Bad Gateway<br></p></body></html>", "mismatched tag", 4},
        {"undefined entity", "<rsp stat=\"ok\"><frob>a&nbsp;b</frob></rsp>", "undefined entity", 2},
        {"binary", std::string("\x00\xff\xfe<rsp>", 8), "line 1", 0},
        {"unknown encoding", R"(<?xml version="1.0" encoding="x-unheard-of"?><rsp stat="ok"/>)",
         "unknown encoding", 0},
        {"junk after the document", "<rsp stat=\"ok\"/><rsp stat=\"fail\"/>", "junk after document element",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vlXMLParser parser(c.document);
        auto root = vlXMLNode::nodeWithParser(parser);
        ASSERT_TRUE(parser.error());
        EXPECT_NE(parser.error()->describe().find(c.error), std::string::npos) << parser.error()->describe();
        EXPECT_EQ(depthOf(*root), c.depth);
        EXPECT_FALSE(root->stringValueForXPath("/rsp/frob"));
        EXPECT_FALSE(root->boolValueForXPath("/rsp/auth/token"));
    }
}

TEST(XMLTests, PartialTreesKeepWhatWasCompleteBeforeTheError) {
    vlXMLParser parser(std::string_view(R"(<rsp stat="ok"><frob>abc</frob><auth><token>45-7659)"));
    auto root = vlXMLNode::nodeWithParser(parser);
    EXPECT_TRUE(parser.error());
    EXPECT_TRUE(root->boolValueForXPath("/rsp/@stat"));
    EXPECT_EQ(root->stringValueForXPath("/rsp/frob"), "abc");
    EXPECT_EQ(root->nodesForXPath("/rsp/auth/token").size(), 1u);
    EXPECT_EQ(root->stringValueForXPath("/rsp/auth/token"), std::nullopt) << "cut-off text is never a value";
}

TEST(XMLTests, DeepTreesAreReadPrintedAndDestroyedWithoutOverflowingTheStack) {
    const std::string document = repeated("<a>", 5000) + "deep" + repeated("</a>", 5000);
    auto parsed = vlXMLNode::nodeWithData(document);
    std::string path = repeated("a/", vlXMLParser::maximumDepth - 1) + "a";
    EXPECT_EQ(parsed->nodesForXPath(path).size(), 1u);
    EXPECT_EQ(parsed->nodesForXPath(path + "/a").size(), 0u) << "nothing is kept past the depth limit";
    {
        testing_support::LogCapture log;
        parsed->print();
        ASSERT_EQ(log.lines().size(), std::size_t(1 + 2 * vlXMLParser::maximumDepth));
        EXPECT_EQ(log.lines().back(), std::string(3 * vlXMLParser::maximumDepth, ' ') + " - <a>");
    }

    // Built by hand, a tree is as deep as memory allows.
    const std::size_t depth = 200000;
    auto root = std::make_unique<vlXMLNode>();
    vlXMLNode* deepest = root.get();
    for (std::size_t level = 0; level < depth; ++level) {
        auto child = std::make_unique<vlXMLNode>();
        child->setElementName("a");
        vlXMLNode* next = child.get();
        deepest->addChild(std::move(child));
        deepest = next;
    }
    deepest->setStringValue("bottom");
    EXPECT_EQ(deepest->root(), root.get());
    EXPECT_EQ(root->stringValueForXPath(repeated("a/", depth - 1) + "a"), "bottom");
    root.reset();
}

TEST(XMLTests, EnormousAttributeValuesAreKeptWhole) {
    const std::string value(10 << 20, 'v');
    const std::string document = "<rsp stat=\"ok\" blob=\"" + value + "\"><frob>abc</frob></rsp>";
    vlXMLParser parser(document);
    auto root = vlXMLNode::nodeWithParser(parser);
    EXPECT_FALSE(parser.error());
    EXPECT_EQ(root->stringValueForXPath("/rsp/@blob")->size(), value.size());
    EXPECT_EQ(root->stringValueForXPath("/rsp/frob"), "abc");
}

TEST(XMLTests, ADoctypeWithoutEntitiesIsReadWithoutFetchingAnything) {
    vlXMLParser parser(std::string_view(R"(<?xml version="1.0"?>
<!DOCTYPE rsp SYSTEM "file:///etc/passwd">
<rsp stat="ok"><frob>abc</frob></rsp>)"));
    auto root = vlXMLNode::nodeWithParser(parser);
    EXPECT_FALSE(parser.error());
    EXPECT_EQ(root->stringValueForXPath("/rsp/frob"), "abc");
}
