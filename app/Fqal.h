// The main form: one push button that creates the two empty tables, and a
// status label that reports the progress.
#pragma once

#include "TButton.h"
#include "TForm.h"
#include "TLabel.h"

namespace pumo {

class TForm1 : public TForm {
public:
    // Only fills in the defaults; the class is put together at the first call.
    TForm1();

    static const TClass& Class();
    const TClass& ClassInfo() const override { return Class(); }

    TButton* oButton1 = nullptr;
    TLabel* oLabel1 = nullptr;

    TForm* CreateForm(bool lCreate) override;
    void Button1Click(TObject* oSender);
};

}  // namespace pumo
