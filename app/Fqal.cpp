/*
 * Builds the main form and does its one job: a button press writes two empty tables into the
 * current directory. Class() supplies the record that ties the method name "Button1Click" to the
 * member function, CreateForm makes the window and then its two controls, and the button's click
 * leads to Button1Click. That handler uses oLabel1 for its progress texts, so CreateForm has to
 * have run before it.
 */
#include "Fqal.h"

#include "DbCreate.h"
#include "ProcessMessages.h"
#include "RuntimeError.h"

namespace pumo {

// The record is a function-local static, built during the first call and shared by later ones. It
// names TForm::Class() as its base, so that record is built first.
const TClass& TForm1::Class() {
    static const TClass oClass("TForm1", &TForm::Class(), {"oButton1", "oLabel1"},
                               {{"CreateForm", {}}, {"Button1Click", Handler(&TForm1::Button1Click)}});
    return oClass;
}

TForm1::TForm1() { Class(); }

// With lCreate true this level sets up and creates the window itself; the base is passed false in
// either case. The window has to exist before the controls, which are created as its children. The
// button covers x 12 to 198 and y 16 to 41 of the 215 by 66 client area, and the label starts
// below it at y 48.
TForm* TForm1::CreateForm(bool lCreate) {
    PUMO_PROC("TFORM1:CREATEFORM");
    if (lCreate) {
        SetBounds(728, 476, 223, 97);
        SetClientSize(215, 66);
        cText("Norvaleta");
        oFont(TFont().Create("MS Sans Serif", 8, 0, 400));
        lCentered(true);
        Create();
    }
    TForm::CreateForm(false);

    oButton1 = (new TButton())->New(this);
    oButton1->SetBounds(12, 16, 186, 25);
    oButton1->cText("Crear archivos");
    // The click is bound by name, so this text must stay equal to the entry in Class().
    oButton1->OnClick("Button1Click", this);
    oButton1->Create();

    oLabel1 = (new TLabel())->New(this);
    oLabel1->SetBounds(8, 48, 34, 14);
    oLabel1->cText("Status.");
    oLabel1->Create();
    return this;
}

void TForm1::Button1Click(TObject*) {
    PUMO_PROC("TFORM1:BUTTON1CLICK");
    oLabel1->cText("Generando archivo de movimientos...");
    // The handler keeps the message loop waiting until it returns, so the new label text is
    // painted here, before the table is written.
    ProcessMessages();
    // Each row is name, type, width and decimals. The 20 widths add up to 233, which with the
    // leading flag byte of a DBF record makes 234 bytes.
    TValue CAMPOS = TValue::TList{};
    CAMPOS.Add(TValue::List({"movto", "n", 4, 0}));
    CAMPOS.Add(TValue::List({"serie", "c", 5, 0}));
    CAMPOS.Add(TValue::List({"folio", "n", 8, 0}));
    CAMPOS.Add(TValue::List({"fecha", "c", 10, 0}));
    CAMPOS.Add(TValue::List({"vencto", "c", 10, 0}));
    CAMPOS.Add(TValue::List({"total", "n", 12, 2}));
    CAMPOS.Add(TValue::List({"aplicado", "n", 12, 2}));
    CAMPOS.Add(TValue::List({"cargo", "n", 12, 2}));
    CAMPOS.Add(TValue::List({"abono", "n", 12, 2}));
    CAMPOS.Add(TValue::List({"saldo", "n", 12, 2}));
    CAMPOS.Add(TValue::List({"pagado", "n", 12, 2}));
    CAMPOS.Add(TValue::List({"plazo", "n", 6, 0}));
    CAMPOS.Add(TValue::List({"diaspago", "n", 6, 0}));
    CAMPOS.Add(TValue::List({"mtotal", "c", 15, 0}));
    CAMPOS.Add(TValue::List({"mcargo", "c", 15, 0}));
    CAMPOS.Add(TValue::List({"mabono", "c", 15, 0}));
    CAMPOS.Add(TValue::List({"msaldo", "c", 15, 0}));
    CAMPOS.Add(TValue::List({"mfecha", "c", 11, 0}));
    CAMPOS.Add(TValue::List({"mvencto", "c", 11, 0}));
    CAMPOS.Add(TValue::List({"referencia", "c", 30, 0}));
    DBCREATE("qalmovs.dbf", CAMPOS);
    oLabel1->cText("Generando archivo de clientes...");
    ProcessMessages();
    // Starts an empty list again; otherwise the customer table would also get the 20 movement
    // columns.
    CAMPOS = TValue::TList{};
    CAMPOS.Add(TValue::List({"codigo", "c", 10, 0}));
    CAMPOS.Add(TValue::List({"nombre", "c", 60, 0}));
    CAMPOS.Add(TValue::List({"calle", "c", 30, 0}));
    CAMPOS.Add(TValue::List({"exterior", "c", 20, 0}));
    CAMPOS.Add(TValue::List({"interior", "c", 20, 0}));
    CAMPOS.Add(TValue::List({"colonia", "c", 30, 0}));
    CAMPOS.Add(TValue::List({"municipio", "c", 30, 0}));
    CAMPOS.Add(TValue::List({"ciudad", "c", 30, 0}));
    CAMPOS.Add(TValue::List({"estado", "c", 15, 0}));
    CAMPOS.Add(TValue::List({"codpos", "c", 10, 0}));
    CAMPOS.Add(TValue::List({"rfc", "c", 15, 0}));
    CAMPOS.Add(TValue::List({"telefono1", "c", 20, 0}));
    CAMPOS.Add(TValue::List({"telefono2", "c", 20, 0}));
    CAMPOS.Add(TValue::List({"telefono3", "c", 20, 0}));
    DBCREATE("cliente.dbf", CAMPOS);
    oLabel1->cText("Proceso terminado.");
}

}  // namespace pumo
