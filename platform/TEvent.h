// An event bound by method name to the object that makes the binding.
#pragma once

#include <string>

#include "TObject.h"

namespace pumo {

class TEvent {
public:
    // Looks cMethodName up in oTarget's class at once. A name the target does
    // not answer as a handler is refused with the run-time error "No exported
    // method" and leaves the event without a handler.
    void Bind(const std::string& cMethodName, TObject* oTarget);

    bool IsBound() const { return oTarget != nullptr; }
    TObject* Target() const { return oTarget; }
    const std::string& MethodName() const { return cMethodName; }

    // Calls the handler, if any, with oSender; what it returns is ignored.
    // While a stop or quit request is pending no new work starts.
    void Fire(TObject* oSender) const;

private:
    TObject* oTarget = nullptr;
    const TClass::TMethod* oMethod = nullptr;
    std::string cMethodName;
};

}  // namespace pumo
