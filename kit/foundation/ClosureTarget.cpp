#include "kit/foundation/ClosureTarget.h"

namespace kit {

ClosureTarget::ClosureTarget(std::string selector, std::function<void()> function)
    : m_selector(std::move(selector)), m_function(std::move(function)),
      m_selectors(
          SelectorTable::of<ClosureTarget>(Object::selectors(), {{m_selector, &ClosureTarget::run}})) {}

std::shared_ptr<ClosureTarget> ClosureTarget::make(std::string selector, std::function<void()> function) {
    return std::make_shared<ClosureTarget>(std::move(selector), std::move(function));
}

} // namespace kit
