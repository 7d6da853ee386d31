/*
 * Describes classes at run time: each TClass links to its base and enters itself in a registry,
 * and lookups by name walk that chain or the registry.
 */
#include "TObject.h"

#include <cctype>

namespace pumo {

namespace {

std::vector<const TClass*>& Registry() {
    // Built on first use, so it exists whenever the first description registers.
    static std::vector<const TClass*> aClasses;
    return aClasses;
}

bool SameName(const std::string& cA, const std::string& cB) {
    if (cA.size() != cB.size()) return false;
    for (std::size_t i = 0; i < cA.size(); ++i) {
        // The cast matters: toupper is undefined for negative char values other than EOF.
        if (std::toupper(static_cast<unsigned char>(cA[i])) != std::toupper(static_cast<unsigned char>(cB[i])))
            return false;
    }
    return true;
}

}  // namespace

TClass::TClass(std::string cName, const TClass* oBase, std::initializer_list<std::string> aMembers,
               std::initializer_list<TMethod> aMethods)
    : cName(std::move(cName)), oBase(oBase), aMembers(aMembers), aMethods(aMethods) {
    Registry().push_back(this);
}

const TClass::TMethod* TClass::FindMethod(const std::string& cMethodName) const {
    // Starts at the class itself, so its own entry hides a base's entry of the same name.
    for (const TClass* oClass = this; oClass; oClass = oClass->oBase) {
        for (const TMethod& oMethod : oClass->aMethods) {
            if (SameName(oMethod.cName, cMethodName)) return &oMethod;
        }
    }
    return nullptr;
}

const TClass* TClass::Find(const std::string& cClassName) {
    for (const TClass* oClass : Registry()) {
        if (SameName(oClass->cName, cClassName)) return oClass;
    }
    return nullptr;
}

const TClass& TObject::Class() {
    static const TClass oClass("TObject", nullptr, {}, {});
    return oClass;
}

}  // namespace pumo
