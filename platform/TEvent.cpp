/*
 * Binds a method name to a target through the target's class description, so that Fire can call
 * the handler later without another lookup.
 */
#include "TEvent.h"

#include "Runtime.h"
#include "RuntimeError.h"

namespace pumo {

namespace {
constexpr int kNoMethodSubCode = 1004;
}

void TEvent::Bind(const std::string& cName, TObject* oNewTarget) {
    oTarget = nullptr;
    oMethod = nullptr;
    cMethodName.clear();
    const TClass::TMethod* oFound = oNewTarget ? oNewTarget->ClassInfo().FindMethod(cName) : nullptr;
    // A method listed with an empty bEvent, such as TForm's "Show", is refused like an unknown
    // name.
    if (!oFound || !oFound->bEvent) {
        TError oError = MakeError("BASE", EG_NOMETHOD, kNoMethodSubCode);
        oError.cOperation = cName;
        RaiseError(oError);  // allows neither retry nor default: never returns
        return;
    }
    oTarget = oNewTarget;
    oMethod = oFound;
    cMethodName = cName;
}

void TEvent::Fire(TObject* oSender) const {
    // Testing oTarget is enough: Bind sets oMethod along with it.
    if (!oTarget || StopRequested() || QuitRequested()) return;
    oMethod->bEvent(*oTarget, oSender);
}

}  // namespace pumo
