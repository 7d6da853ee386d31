// A label: a child window of the system class "Static", one line, no wrap,
// no ellipsis, no background of its own, cut at the parent's client edges.
// It takes the size of its text after Create and after each change of cText.
#pragma once

#include "TControl.h"

namespace pumo {

class TLabel : public TControl {
public:
    static const TClass& Class();
    const TClass& ClassInfo() const override { return Class(); }

    // Stores the parent, which owns the label from here on.
    TLabel* New(TControl* oNewParent);
    void Create() override;

    bool lAutoSize = true;

protected:
    void TextChanged() override;
    void FontChanged() override;

private:
    void AutoSize();
};

}  // namespace pumo
