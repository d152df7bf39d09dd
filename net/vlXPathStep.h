#pragma once

#include <string>

/// One step of a path: an element name, an attribute name (written "@name"), or empty for the root.
class vlXPathStep {
public:
    vlXPathStep() = default;
    explicit vlXPathStep(const std::string& text) { setString(text); }

    /// Reads one component of a path. Text of three or more characters that starts with "@" names an
    /// attribute; anything else, "@" and "@x" included, names an element.
    void setString(const std::string& text);

    /// The element or attribute name; empty for a step that stands for the root.
    const std::string& string() const { return m_string; }
    bool attribute() const { return m_attribute; }
    bool isRootStep() const { return m_string.empty(); }

    const std::string& description() const { return m_string; }

private:
    std::string m_string;
    bool m_attribute = false;
};
