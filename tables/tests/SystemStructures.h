// The system's two table structures as the press hands them over, for the
// table tests and the benchmark.
#pragma once

#include "Value.h"

#include <initializer_list>

namespace pumo::test {

// One column as a four-element list in the fixed order name, type, width, decimals; the numbers
// are passed as doubles.
inline TValue Row(const char* cName, const char* cType, double nWidth, double nDecimals) {
    return TValue::List({cName, cType, nWidth, nDecimals});
}

inline TValue Rows(std::initializer_list<TValue> aRows) { return TValue::List(aRows); }

// Twenty columns with widths totalling 233. The last name, "referencia", has exactly 10
// characters, the most a descriptor keeps.
inline TValue MovementsStructure() {
    return Rows({
        Row("movto", "n", 4, 0),     Row("serie", "c", 5, 0),       Row("folio", "n", 8, 0),
        Row("fecha", "c", 10, 0),    Row("vencto", "c", 10, 0),     Row("total", "n", 12, 2),
        Row("aplicado", "n", 12, 2), Row("cargo", "n", 12, 2),      Row("abono", "n", 12, 2),
        Row("saldo", "n", 12, 2),    Row("pagado", "n", 12, 2),     Row("plazo", "n", 6, 0),
        Row("diaspago", "n", 6, 0),  Row("mtotal", "c", 15, 0),     Row("mcargo", "c", 15, 0),
        Row("mabono", "c", 15, 0),   Row("msaldo", "c", 15, 0),     Row("mfecha", "c", 11, 0),
        Row("mvencto", "c", 11, 0),  Row("referencia", "c", 30, 0),
    });
}

// Has to match CustomersGolden in column order, widths and types, since tests compare the created
// file with those bytes. Names and types are lower case here but upper case in the golden file, so
// creation from this structure also exercises the conversion: "codigo" of type "c" becomes CODIGO
// of type C.
inline TValue CustomersStructure() {
    return Rows({
        Row("codigo", "c", 10, 0),    Row("nombre", "c", 60, 0),    Row("calle", "c", 30, 0),
        Row("exterior", "c", 20, 0),  Row("interior", "c", 20, 0),  Row("colonia", "c", 30, 0),
        Row("municipio", "c", 30, 0), Row("ciudad", "c", 30, 0),    Row("estado", "c", 15, 0),
        Row("codpos", "c", 10, 0),    Row("rfc", "c", 15, 0),       Row("telefono1", "c", 20, 0),
        Row("telefono2", "c", 20, 0), Row("telefono3", "c", 20, 0),
    });
}

}  // namespace pumo::test
