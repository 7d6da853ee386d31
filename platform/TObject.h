// The root of the toolkit's classes and their class descriptions: the class
// name, the base class, the members and the methods by name. Events are bound
// to handlers through these descriptions, so a handler is named by text and
// looked up on the object that makes the binding.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace pumo {

class TObject;

// An event handler as a class offers it: called on the object that answers
// it, with the object that raised the event.
using TEventCall = std::function<void(TObject& oSelf, TObject* oSender)>;

class TClass {
public:
    struct TMethod {
        std::string cName;
        TEventCall bEvent;  // empty for a method that cannot take a sender
    };

    // A description lives as long as the process; each registers itself so
    // that a class can be found by name once it has been put together.
    TClass(std::string cName, const TClass* oBase, std::initializer_list<std::string> aMembers,
           std::initializer_list<TMethod> aMethods);
    TClass(const TClass&) = delete;
    TClass& operator=(const TClass&) = delete;

    const std::string& Name() const { return cName; }
    const TClass* Base() const { return oBase; }
    const std::vector<std::string>& Members() const { return aMembers; }
    const std::vector<TMethod>& Methods() const { return aMethods; }

    // The method of this name (case-insensitive, as names of the language
    // are), in this class or a base class; null if the class answers none.
    const TMethod* FindMethod(const std::string& cMethodName) const;

    // The class put together under this name, or null while there is none.
    static const TClass* Find(const std::string& cClassName);

private:
    std::string cName;
    const TClass* oBase;
    std::vector<std::string> aMembers;
    std::vector<TMethod> aMethods;
};

// Makes a class's event-handler method callable through its description.
template <class T>
TEventCall Handler(void (T::*pMethod)(TObject* oSender)) {
    return [pMethod](TObject& oSelf, TObject* oSender) { (static_cast<T&>(oSelf).*pMethod)(oSender); };
}

class TObject {
public:
    virtual ~TObject() = default;

    static const TClass& Class();
    virtual const TClass& ClassInfo() const { return Class(); }
    const std::string& ClassName() const { return ClassInfo().Name(); }
};

}  // namespace pumo
