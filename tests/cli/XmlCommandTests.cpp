/*
 * Checks the xml command, which reads a reply file and prints one tab-separated line per path
 * argument: the path, its value with tabs and newlines escaped, a truth flag, an integer and the
 * number of matches. A malformed file still answers from what was read before the error, which is
 * noted on standard error.
 */
#include "kit/foundation/Files.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using testing_support::linesOf;
using testing_support::runVelarin;
using testing_support::shellQuoted;
using testing_support::TemporaryFolder;

namespace {

// A failed write fails the test without stopping it, and the path is returned either way.
std::string writeReply(const TemporaryFolder& folder, const std::string& name, const std::string& text) {
    std::string path = folder.path() + "/" + name;
    EXPECT_TRUE(kit::writeFileAtomically(path, text.data(), text.size()));
    return path;
}

} // namespace

TEST(XmlCommandTests, PrintsValueTruthIntegerAndCountPerPath) {
    TemporaryFolder folder;
    std::string reply = writeReply(folder, "reply.xml", R"(<?xml version="1.0" encoding="utf-8" ?>
<rsp stat="ok">
  <user id="12@N01"><username>Zoë</username></user>
  <photo id="7"/><photo id="8"/>
  <caption>)" + std::string("first\tline\nsecond line") + R"(</caption>
</rsp>
)");
    auto run = runVelarin("xml " + shellQuoted(reply) +
                          " /rsp/@stat /rsp/user/username /rsp/user/@id /rsp/photo/@id /rsp/err/@code "
                          "/rsp/caption '' @x");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Repeated matches give the last value plus their count, as with the two photo IDs; a path
    // matching nothing prints an empty value and three zeros, as '@x' does, while the empty path
    // counts one match. The value '12@N01' gives the integer 12.
    EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{
                                    "/rsp/@stat\tok\t1\t0\t1",
                                    "/rsp/user/username\tZoë\t0\t0\t1",
                                    "/rsp/user/@id\t12@N01\t1\t12\t1",
                                    "/rsp/photo/@id\t8\t1\t8\t2",
                                    "/rsp/err/@code\t\t0\t0\t0",
                                    "/rsp/caption\tfirst\\tline\\nsecond line\t0\t0\t1",
                                    "\t\t0\t0\t1",
                                    "@x\t\t0\t0\t0",
                                }));
}

TEST(XmlCommandTests, MalformedReplyAnswersFromThePartReadBeforeTheError) {
    TemporaryFolder folder;
    std::string reply =
        writeReply(folder, "truncated.xml", R"(<rsp stat="ok"><frob>abc</frob><auth><token>45-76)");
    // The file stops inside <token>, so that element counts as one match but its text is empty.
    auto run = runVelarin("xml " + shellQuoted(reply) + " /rsp/@stat /rsp/frob /rsp/auth/token");
    // The exit status stays 0: the parse error is only reported, with the file name and the line.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("truncated.xml: xml: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 1"), std::string::npos) << run.err;
    EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{
                                    "/rsp/@stat\tok\t1\t0\t1",
                                    "/rsp/frob\tabc\t0\t0\t1",
                                    "/rsp/auth/token\t\t0\t0\t1",
                                }));

    // Input that isn't XML at all yields no matches, so every path answers with zeros.
    std::string notXML = writeReply(folder, "page.html", "{\"stat\": \"ok\"}");
    auto refused = runVelarin("xml " + shellQuoted(notXML) + " /rsp/@stat");
    EXPECT_EQ(refused.status, 0);
    EXPECT_NE(refused.err.find("not well-formed"), std::string::npos) << refused.err;
    EXPECT_EQ(linesOf(refused.out), std::vector<std::string>{"/rsp/@stat\t\t0\t0\t0"});
}

TEST(XmlCommandTests, UsageAndFileErrors) {
    TemporaryFolder folder;
    std::string reply = writeReply(folder, "reply.xml", "<rsp stat=\"ok\"/>");
    struct Case {
        std::string arguments;
        int status;
        const char* fragment;
    };
    // Giving no paths is a usage error (64); a missing file, or a folder in place of the file,
    // fails with 1. No case prints anything to standard output.
    const Case cases[] = {
        {"xml", 64, "usage: velarin xml FILE PATH..."},
        {"xml " + shellQuoted(reply), 64, "usage: velarin xml FILE PATH..."},
        {"xml " + shellQuoted(folder.path() + "/missing.xml") + " /rsp/@stat", 1, "missing.xml"},
        {"xml " + shellQuoted(folder.path()) + " /rsp/@stat", 1, "velarin: "},
    };
    for (const Case& c : cases) {
        auto run = runVelarin(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err.find(c.fragment), std::string::npos) << c.arguments << ": " << run.err;
    }
    EXPECT_NE(runVelarin("--help").out.find("xml FILE PATH..."), std::string::npos);
}
