// What the application object and every window kind share: a parent, the
// components made with it as their parent (which it owns and frees), a window
// handle, and a font that children without one of their own use.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "TFont.h"
#include "TObject.h"

namespace pumo {

class TComponent : public TObject {
public:
    TComponent() = default;
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    static const TClass& Class();
    const TClass& ClassInfo() const override { return Class(); }

    TComponent* oParent = nullptr;

    HWND Handle() const { return hWnd; }

    // This component's font, else the nearest parent's; may be uncreated.
    TFont UsedFont() const;

protected:
    // A component made with new belongs to its parent from New on.
    void JoinParent(TComponent* oNewParent);

    HWND hWnd = nullptr;
    TFont oFontValue;

private:
    std::vector<std::unique_ptr<TComponent>> aComponents;
};

}  // namespace pumo
