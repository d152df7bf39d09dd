#pragma once

#include "kit/foundation/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class vlXMLNode;
struct XML_ParserStruct;

/// Reads an XML document with expat and hands its events (start of an element, end of an element,
/// character data) to its delegate node. Delegation moves through the tree as the node handling an
/// event hands it on, so the parser only knows the node that is open now.
///
/// Replies come from the network, so the parser refuses what no web-service reply needs and what could
/// exhaust the process: documents larger than maximumInputSize, elements nested deeper than
/// maximumDepth, more than maximumNodeCount elements and attributes, and any entity declaration
/// (entity bombs and external entities both start with one). Each of these stops the parse like an
/// XML error, keeping what was delivered before it.
///
/// Text reaches the delegate in chunks split at entity and character references, as the reply
/// clients expect; the text of a run is delivered when the markup after it arrives, so text cut off by
/// an error or the end of a truncated document is never delivered.
class vlXMLParser {
public:
    static constexpr std::size_t maximumInputSize = std::size_t(32) << 20;
    static constexpr int maximumDepth = 1024;
    static constexpr std::size_t maximumNodeCount = 500'000;

    /// A parser over data, which must stay alive until parse() returns.
    explicit vlXMLParser(std::string_view data) : m_data(data) {}
    vlXMLParser(std::string&&) = delete;
    vlXMLParser(const vlXMLParser&) = delete;
    vlXMLParser& operator=(const vlXMLParser&) = delete;

    vlXMLNode* delegate() const { return m_delegate; }
    void setDelegate(vlXMLNode* node) { m_delegate = node; }

    /// Reads the document to its end or to the first error, handing each event to the delegate. Answers
    /// whether the whole document was read; error() then says why it was not. Call it once.
    bool parse();
    /// Why parse() stopped early: the position and expat's description, or the limit that was reached;
    /// nothing when the document was read whole.
    const std::optional<kit::Error>& error() const { return m_error; }

private:
    struct Callbacks;
    friend struct Callbacks;

    void startElement(const char* name, const char** attributes);
    void endElement(const char* name);
    void characterData(const char* text, int length);
    bool chunkIsReference(int length) const;
    void deliverPendingText();
    void stop(const std::string& message);

    std::string_view m_data;
    vlXMLNode* m_delegate = nullptr;
    XML_ParserStruct* m_expat = nullptr;
    std::string m_pendingText;
    int m_depth = 0;
    std::size_t m_nodeCount = 0;
    bool m_started = false;
    bool m_stopped = false;
    std::optional<kit::Error> m_error;
};
