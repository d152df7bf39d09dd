#include "kit/foundation/Object.h"

#include "kit/foundation/Log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <mutex>
#include <typeinfo>

namespace kit {

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, ObjectFactory> factories;
};

ClassRegistry& classRegistry() {
    static ClassRegistry registry;
    return registry;
}

} // namespace

const SelectorMethod* SelectorTable::find(const std::string& selector) const {
    auto found = m_methods.find(selector);
    return found == m_methods.end() ? nullptr : &found->second;
}

std::string Object::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 ? demangled.get() : mangled;
}

bool Object::respondsTo(const std::string& selector) const {
    return selectors().find(selector) != nullptr;
}

bool Object::perform(const std::string& selector, const std::shared_ptr<Object>& argument) {
    const SelectorMethod* method = selectors().find(selector);
    if (!method)
        return false;
    auto keepAlive = weak_from_this().lock();
    (*method)(*this, argument);
    return true;
}

const SelectorTable& Object::selectors() const {
    static const SelectorTable none;
    return none;
}

bool TargetAction::send(const std::shared_ptr<Object>& argument) const {
    auto receiver = target.lock();
    return receiver && receiver->perform(selector, argument);
}

bool registerClass(const std::string& name, ObjectFactory factory) {
    ClassRegistry& registry = classRegistry();
    std::lock_guard lock(registry.mutex);
    if (!registry.factories.emplace(name, std::move(factory)).second) {
        log("ERROR: class " + name + " is already registered");
        return false;
    }
    return true;
}

std::shared_ptr<Object> makeObject(const std::string& name) {
    ObjectFactory factory;
    {
        ClassRegistry& registry = classRegistry();
        std::lock_guard lock(registry.mutex);
        auto found = registry.factories.find(name);
        if (found == registry.factories.end())
            return nullptr;
        factory = found->second;
    }
    return factory();
}

} // namespace kit
