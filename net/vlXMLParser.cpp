#include "net/vlXMLParser.h"
#include "net/vlXMLNode.h"

#include <cassert>
#include <expat.h>
#include <map>
#include <memory>

namespace {

std::string describeError(XML_Parser expat) {
    return std::string(XML_ErrorString(XML_GetErrorCode(expat))) + " at line " +
           std::to_string(XML_GetCurrentLineNumber(expat)) + ", column " +
           std::to_string(XML_GetCurrentColumnNumber(expat) + 1);
}

} // namespace

struct vlXMLParser::Callbacks {
    static void XMLCALL startElement(void* parser, const XML_Char* name, const XML_Char** attributes) {
        static_cast<vlXMLParser*>(parser)->startElement(name, attributes);
    }
    static void XMLCALL endElement(void* parser, const XML_Char* name) {
        static_cast<vlXMLParser*>(parser)->endElement(name);
    }
    static void XMLCALL characterData(void* parser, const XML_Char* text, int length) {
        static_cast<vlXMLParser*>(parser)->characterData(text, length);
    }
    static void XMLCALL entityDeclaration(void* parser, const XML_Char*, int, const XML_Char*, int,
                                          const XML_Char*, const XML_Char*, const XML_Char*,
                                          const XML_Char*) {
        static_cast<vlXMLParser*>(parser)->stop("entity declarations are refused");
    }
};

bool vlXMLParser::parse() {
    assert(!m_started && "a parser reads its document once");
    assert(m_delegate && "the parser needs a node to build");
    m_started = true;
    if (m_data.size() > maximumInputSize) {
        m_error = kit::makeError("xml", "the document is larger than " +
                                            std::to_string(maximumInputSize >> 20) + " MB");
        return false;
    }
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> expat(XML_ParserCreate(nullptr),
                                                                       XML_ParserFree);
    if (!expat) {
        m_error = kit::makeError("xml", "out of memory");
        return false;
    }
    m_expat = expat.get();
    XML_SetUserData(m_expat, this);
    XML_SetElementHandler(m_expat, Callbacks::startElement, Callbacks::endElement);
    XML_SetCharacterDataHandler(m_expat, Callbacks::characterData);
    XML_SetEntityDeclHandler(m_expat, Callbacks::entityDeclaration);
    XML_SetParamEntityParsing(m_expat, XML_PARAM_ENTITY_PARSING_NEVER);

    bool finished = XML_Parse(m_expat, m_data.data(), int(m_data.size()), XML_TRUE) == XML_STATUS_OK;
    if (!finished && !m_stopped)
        m_error = kit::makeError("xml", describeError(m_expat));
    m_pendingText.clear();
    m_expat = nullptr;
    return finished;
}

void vlXMLParser::startElement(const char* name, const char** attributes) {
    if (m_stopped)
        return;
    deliverPendingText();
    if (++m_depth > maximumDepth)
        return stop("elements are nested deeper than " + std::to_string(maximumDepth) + " levels");
    std::map<std::string, std::string> values;
    for (const char** attribute = attributes; *attribute; attribute += 2)
        values.emplace(attribute[0], attribute[1]);
    m_nodeCount += 1 + values.size();
    if (m_nodeCount > maximumNodeCount)
        return stop("the document has more than " + std::to_string(maximumNodeCount) +
                    " elements and attributes");
    m_delegate->parserDidStartElement(*this, name, std::move(values));
}

void vlXMLParser::endElement(const char* name) {
    if (m_stopped)
        return;
    deliverPendingText();
    --m_depth;
    m_delegate->parserDidEndElement(*this, name);
}

void vlXMLParser::characterData(const char* text, int length) {
    if (m_stopped)
        return;
    if (!chunkIsReference(length)) {
        m_pendingText.append(text, std::size_t(length));
        return;
    }
    deliverPendingText();
    m_delegate->parserFoundCharacters(*this, std::string(text, std::size_t(length)));
}

// Expat also splits plain text at line ends; only a reference ("&amp;", "&#233;") ends a chunk. A
// reference is the one event whose text starts at a "&" in the input and differs in length from it
// (a literal "&" inside a CDATA section has the same length).
bool vlXMLParser::chunkIsReference(int length) const {
    XML_Index index = XML_GetCurrentByteIndex(m_expat);
    return index >= 0 && std::size_t(index) < m_data.size() && m_data[std::size_t(index)] == '&' &&
           XML_GetCurrentByteCount(m_expat) != length;
}

void vlXMLParser::deliverPendingText() {
    if (m_pendingText.empty())
        return;
    m_delegate->parserFoundCharacters(*this, m_pendingText);
    m_pendingText.clear();
}

void vlXMLParser::stop(const std::string& message) {
    if (m_stopped)
        return;
    m_stopped = true;
    m_error = kit::makeError("xml", message);
    XML_StopParser(m_expat, XML_FALSE);
}
