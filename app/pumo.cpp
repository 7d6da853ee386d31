// The main module: the program's entry procedure. The command line is ignored.
#include "Fqal.h"
#include "RuntimeError.h"
#include "TApplication.h"

void MAIN() {
    PUMO_PROC("MAIN");
    pumo::Application->cTitle = "pumo";
    (new pumo::TForm1())->New(pumo::Application)->Show();
    pumo::Application->Run();
}
