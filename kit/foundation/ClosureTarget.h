#pragma once

#include "kit/foundation/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

/// A target that answers one selector by calling a function: how a kit class hands a control a private
/// action without a class of its own for it. Controls hold their targets weakly, so the class that
/// installs the action keeps the target; the function may then capture that class's this, since once the
/// class is gone so is the target, and no control reaches it any more.
class ClosureTarget : public Object {
public:
    ClosureTarget(std::string selector, std::function<void()> function);

    /// A target that calls function when sent selector.
    static std::shared_ptr<ClosureTarget> make(std::string selector, std::function<void()> function);

    const std::string& selector() const { return m_selector; }

    const SelectorTable& selectors() const override { return m_selectors; }

private:
    void run() { m_function(); }

    std::string m_selector;
    std::function<void()> m_function;
    SelectorTable m_selectors;
};

} // namespace kit
