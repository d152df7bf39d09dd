#pragma once

#include "net/vlXPathStep.h"

#include <deque>
#include <optional>
#include <string>

/// A parsed path such as "/rsp/err/@code": steps separated by "/", where an empty step restarts at the
/// root. A path is a value; copies share nothing, so popping steps from one leaves the others whole.
/// Text converts to a path wherever one is expected, so queries take either.
class vlXPath {
public:
    using Steps = std::deque<vlXPathStep>;

    /// A path without steps; evaluating it answers the node it is evaluated on.
    vlXPath() = default;
    /// Splits text at every "/", keeping empty components: n separators give n + 1 steps.
    vlXPath(const std::string& text);
    vlXPath(const char* text) : vlXPath(std::string(text)) {}
    static vlXPath XPathWithString(const std::string& text) { return vlXPath(text); }

    std::size_t count() const { return m_steps.size(); }
    /// The last step, or nothing for a path without steps.
    const vlXPathStep* lastStep() const { return m_steps.empty() ? nullptr : &m_steps.back(); }
    const Steps& steps() const { return m_steps; }
    void setSteps(Steps steps) { m_steps = std::move(steps); }

    /// Removes and answers the first step; nothing when the path has no steps.
    std::optional<vlXPathStep> popStep();

    /// The steps joined with "/", attribute steps written with their "@": the text the path was read from.
    std::string stringValue() const;
    /// "<vlXPath (address): path>", for diagnostics.
    std::string description() const;

private:
    Steps m_steps;
};
