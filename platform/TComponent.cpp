#include "TComponent.h"

namespace pumo {

const TClass& TComponent::Class() {
    static const TClass oClass("TComponent", &TObject::Class(), {"oParent"}, {});
    return oClass;
}

TComponent::~TComponent() {
    // Latest first: a component may refer to those made before it.
    while (!aComponents.empty()) {
        std::unique_ptr<TComponent> oLast = std::move(aComponents.back());
        aComponents.pop_back();
    }
}

TFont TComponent::UsedFont() const {
    for (const TComponent* o = this; o; o = o->oParent) {
        if (o->oFontValue.IsCreated()) return o->oFontValue;
    }
    return TFont();
}

void TComponent::JoinParent(TComponent* oNewParent) {
    if (oParent) return;  // set up once; its first parent keeps it
    oParent = oNewParent;
    if (oParent) oParent->aComponents.emplace_back(this);
}

}  // namespace pumo
