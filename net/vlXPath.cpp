#include "net/vlXPath.h"

#include <cstdio>

vlXPath::vlXPath(const std::string& text) {
    std::size_t start = 0;
    while (true) {
        std::size_t separator = text.find('/', start);
        if (separator == std::string::npos) {
            m_steps.emplace_back(text.substr(start));
            return;
        }
        m_steps.emplace_back(text.substr(start, separator - start));
        start = separator + 1;
    }
}

std::optional<vlXPathStep> vlXPath::popStep() {
    if (m_steps.empty())
        return std::nullopt;
    vlXPathStep first = std::move(m_steps.front());
    m_steps.pop_front();
    return first;
}

std::string vlXPath::stringValue() const {
    std::string text;
    for (auto step = m_steps.begin(); step != m_steps.end(); ++step) {
        if (step != m_steps.begin())
            text += '/';
        if (step->attribute())
            text += '@';
        text += step->string();
    }
    return text;
}

std::string vlXPath::description() const {
    char identity[32];
    std::snprintf(identity, sizeof identity, "%p", static_cast<const void*>(this));
    return "<vlXPath (" + std::string(identity) + "): " + stringValue() + ">";
}
