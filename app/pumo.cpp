// The main module: the program's entry procedure.
void MAIN() {}
