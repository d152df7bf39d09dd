#include "imaging/vlTimeMeter.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

struct RootSlot {
    std::mutex mutex;
    std::shared_ptr<vlTimeMeter> root = std::make_shared<vlTimeMeter>();
};

RootSlot& rootSlot() {
    static RootSlot slot;
    return slot;
}

/// Runs an operation on the root under the lock, so meters may be used from the render thread too.
template <typename Operation> void withRoot(Operation operation) {
    RootSlot& slot = rootSlot();
    std::lock_guard lock(slot.mutex);
    operation(*slot.root);
}

/// The share of part in whole as a whole percentage, rounded half away from zero; 0 when the top-level
/// meter took no measurable time.
int percentage(double part, double whole) {
    const float share = float(part / whole * 100);
    if (!std::isfinite(share))
        return 0;
    return int(std::round(std::clamp(share, -1e9f, 1e9f)));
}

/// One report line: the indent, a space, the label and the time, with its share when it has one.
void logLine(const std::string& indent, const std::string& label, double seconds, std::optional<int> share) {
    char numbers[128];
    if (share)
        std::snprintf(numbers, sizeof numbers, ": %f seconds (%i%%)", seconds, *share);
    else
        std::snprintf(numbers, sizeof numbers, ": %f seconds", seconds);
    kit::log(indent + " " + label + numbers);
}

} // namespace

void vlTimeMeter::startMeter(const std::string& name) {
    withRoot([&](vlTimeMeter& root) { root.addChild(name); });
}

void vlTimeMeter::endMeter(const std::string& name) {
    withRoot([&](vlTimeMeter& root) { root.endChild(name); });
}

void vlTimeMeter::meter(const std::string& name) {
    withRoot([&](vlTimeMeter& root) { root.toggleChild(name); });
}

void vlTimeMeter::smartMeter(const std::string& name) {
    withRoot([&](vlTimeMeter& root) { root.smartChild(name); });
}

void vlTimeMeter::clear() {
    RootSlot& slot = rootSlot();
    std::lock_guard lock(slot.mutex);
    slot.root = std::make_shared<vlTimeMeter>();
}

vlTimeMeter::vlTimeMeter() = default;

vlTimeMeter::vlTimeMeter(std::string name, int level, vlTimeMeter* parent)
    : m_date(kit::currentClock().now()), m_name(std::move(name)), m_level(level), m_parent(parent),
      m_isRoot(false) {}

void vlTimeMeter::addChild(const std::string& name) {
    if (auto dotted = splitAtFirstDot(name)) {
        if (vlTimeMeter* child = childNamed(dotted->first))
            child->addChild(dotted->rest);
        return;
    }
    auto child = std::make_shared<vlTimeMeter>(name, m_level + 1, this);
    m_children[name] = child;
    m_activeChild = child;
}

void vlTimeMeter::endChild(const std::string& name) {
    if (auto dotted = splitAtFirstDot(name)) {
        if (vlTimeMeter* child = childNamed(dotted->first))
            child->endChild(dotted->rest);
        return;
    }
    auto found = m_children.find(name);
    if (found == m_children.end())
        return;
    const std::shared_ptr<vlTimeMeter> child = found->second;
    child->end();
    if (activeChild() == child)
        m_activeChild.reset();
    // Below the root, ended meters stay until their top-level meter is logged with them.
    if (m_isRoot) {
        child->print();
        m_children.erase(found);
    }
}

void vlTimeMeter::toggleChild(const std::string& name) {
    if (auto dotted = splitAtFirstDot(name)) {
        if (vlTimeMeter* child = childNamed(dotted->first))
            child->toggleChild(dotted->rest);
        return;
    }
    if (m_children.contains(name))
        endChild(name);
    else
        addChild(name);
}

void vlTimeMeter::smartChild(const std::string& name) {
    const std::shared_ptr<vlTimeMeter> active = activeChild();
    if (active && active->name() != name)
        active->smartChild(name);
    else
        toggleChild(name);
}

const vlTimeMeter* vlTimeMeter::levelOne() const {
    if (!m_parent)
        return nullptr;
    return m_parent->isRoot() ? this : m_parent->levelOne();
}

int vlTimeMeter::compare(const vlTimeMeter& other) const {
    if (!other.m_date)
        return -1;
    if (!m_date)
        return 1;
    if (*m_date < *other.m_date)
        return -1;
    return *m_date > *other.m_date ? 1 : 0;
}

void vlTimeMeter::print() const {
    const vlTimeMeter* top = levelOne();
    const double topTime = top ? top->time() : m_time;
    const std::string indent = std::string(std::size_t(std::max(m_level - 1, 0)) * 4, ' ');
    if (top == this || !top)
        logLine(indent, m_name, m_time, std::nullopt);
    else
        logLine(indent, m_name, m_time, percentage(m_time, topTime));
    if (m_children.empty())
        return;
    std::vector<const vlTimeMeter*> started;
    for (const auto& [name, child] : m_children)
        started.push_back(child.get());
    std::stable_sort(started.begin(), started.end(),
                     [](const vlTimeMeter* a, const vlTimeMeter* b) { return a->compare(*b) < 0; });
    double covered = 0;
    for (const vlTimeMeter* child : started) {
        child->print();
        covered += child->time();
    }
    const double uncovered = m_time - covered;
    logLine(indent, "    other", uncovered, percentage(uncovered, topTime));
}

void vlTimeMeter::end() {
    if (m_date)
        m_time = kit::currentClock().now() - *m_date;
}

std::optional<vlTimeMeter::DottedName> vlTimeMeter::splitAtFirstDot(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    return DottedName{name.substr(0, dot), name.substr(dot + 1)};
}

vlTimeMeter* vlTimeMeter::childNamed(const std::string& name) const {
    auto found = m_children.find(name);
    return found == m_children.end() ? nullptr : found->second.get();
}
