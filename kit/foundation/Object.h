#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>

namespace kit {

class Object;

/// The implementation of one selector: called with the receiver and the message's argument.
using SelectorMethod = std::function<void(Object& receiver, const std::shared_ptr<Object>& argument)>;

/// The selectors one class answers to. Each class builds its table once and all its instances share it.
class SelectorTable {
public:
    /// A selector name and the member function of T that handles it, with or without the argument.
    template <typename T> struct Entry {
        Entry(std::string name, void (T::*method)(const std::shared_ptr<Object>&))
            : name(std::move(name)),
              method([method](Object& receiver, const std::shared_ptr<Object>& argument) {
                  (static_cast<T&>(receiver).*method)(argument);
              }) {}
        Entry(std::string name, void (T::*method)())
            : name(std::move(name)), method([method](Object& receiver, const std::shared_ptr<Object>&) {
                  (static_cast<T&>(receiver).*method)();
              }) {}

        std::string name;
        SelectorMethod method;
    };

    SelectorTable() = default;

    /// The selectors of class T.
    template <typename T> static SelectorTable of(std::initializer_list<Entry<T>> entries) {
        return of<T>(SelectorTable(), entries);
    }

    /// The selectors of class T on top of those it inherits; T's entries replace inherited ones.
    template <typename T>
    static SelectorTable of(const SelectorTable& inherited, std::initializer_list<Entry<T>> entries) {
        SelectorTable table = inherited;
        for (const Entry<T>& entry : entries)
            table.m_methods[entry.name] = entry.method;
        return table;
    }

    /// The method for a selector, or nullptr when the class does not answer to it.
    const SelectorMethod* find(const std::string& selector) const;

private:
    std::unordered_map<std::string, SelectorMethod> m_methods;
};

/// The base of every class that is made from its name or receives selectors by name. A subclass
/// exposes its selectors by overriding selectors() with a function-local static table:
///
///     const kit::SelectorTable& selectors() const override {
///         static const auto table =
///             kit::SelectorTable::of<Album>(Base::selectors(), {{"open:", &Album::open}});
///         return table;
///     }
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    /// The class's C++ name ("vltCurvesFilter", "kit::View").
    virtual std::string className() const;

    bool respondsTo(const std::string& selector) const;

    /// Sends a selector with its argument; answers false when the object does not understand it.
    /// An object owned by a shared pointer stays alive until the method returns, even when the method
    /// drops the last outside reference to it.
    bool perform(const std::string& selector, const std::shared_ptr<Object>& argument = nullptr);

    /// The selectors of this object's class; the base class answers to none.
    virtual const SelectorTable& selectors() const;
};

/// A control's target and action, or a delegate and the selector it wants called when a job finishes.
/// The target is not retained.
struct TargetAction {
    std::weak_ptr<Object> target;
    std::string selector;

    /// Performs the selector on the target; false when the target is gone or does not understand it.
    bool send(const std::shared_ptr<Object>& argument = nullptr) const;
};

using ObjectFactory = std::function<std::shared_ptr<Object>()>;

/// Makes a class available to makeObject under a name. A name keeps its first registration: a second
/// one is logged and refused.
bool registerClass(const std::string& name, ObjectFactory factory);

/// A new instance of the class registered under name, or nullptr for a name nobody registered.
std::shared_ptr<Object> makeObject(const std::string& name);

/// A new instance of the named class when it is a T, else nullptr.
template <typename T> std::shared_ptr<T> makeObject(const std::string& name) {
    return std::dynamic_pointer_cast<T>(makeObject(name));
}

/// Registers T under a name at start-up:
///
///     static kit::RegisterClass<vltCurvesFilter> registration("vltCurvesFilter");
///
/// The object file holding it must be linked in, so a class that nothing else refers to belongs in a
/// library linked as a whole.
template <typename T> struct RegisterClass {
    explicit RegisterClass(const std::string& name) {
        registerClass(name, [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
    }
};

} // namespace kit
