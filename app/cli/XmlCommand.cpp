#include "app/cli/Commands.h"
#include "kit/foundation/Files.h"
#include "net/vlXMLNode.h"
#include "net/vlXMLParser.h"

#include <cstdio>

namespace {

// Values may hold tabs and line breaks; escaping them keeps one line of tab-separated columns per path.
std::string escapedForColumn(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            result += "\\\\";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += c;
        }
    }
    return result;
}

} // namespace

// A document that is not well-formed is read as the reply clients would read it: the tree built before
// the error answers the paths (so its values are missing), a warning says where reading stopped, and
// the exit status stays 0 because every path was answered.
int runXml(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2)
        return usageError("xml");
    const std::string& file = arguments[0];
    auto data = kit::readFile(file, vlXMLParser::maximumInputSize);
    if (!data) {
        reportError(data.error().describe());
        return 1;
    }
    const kit::Bytes& bytes = data.value();
    vlXMLParser parser(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    auto root = vlXMLNode::nodeWithParser(parser);
    if (parser.error())
        reportError(file + ": " + parser.error()->describe() + "; the paths read the part before it");
    for (auto text = arguments.begin() + 1; text != arguments.end(); ++text) {
        vlXPath path(*text);
        std::string value = root->stringValueForXPath(path).value_or("");
        std::printf("%s\t%s\t%d\t%d\t%zu\n", escapedForColumn(*text).c_str(), escapedForColumn(value).c_str(),
                    root->boolValueForXPath(path) ? 1 : 0, root->intValueForXPath(path),
                    root->nodesForXPath(path).size());
    }
    return 0;
}
