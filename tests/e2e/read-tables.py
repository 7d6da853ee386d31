"""Opens the two tables a press made with python3-dbf, a reader that users
already have, and checks what it sees: the fields, their types, widths and
decimals, and no record.

    read-tables.py DIR
"""
import os
import sys

import dbf

MOVEMENTS = [
    ("movto", "N", 4, 0), ("serie", "C", 5, 0), ("folio", "N", 8, 0),
    ("fecha", "C", 10, 0), ("vencto", "C", 10, 0), ("total", "N", 12, 2),
    ("aplicado", "N", 12, 2), ("cargo", "N", 12, 2), ("abono", "N", 12, 2),
    ("saldo", "N", 12, 2), ("pagado", "N", 12, 2), ("plazo", "N", 6, 0),
    ("diaspago", "N", 6, 0), ("mtotal", "C", 15, 0), ("mcargo", "C", 15, 0),
    ("mabono", "C", 15, 0), ("msaldo", "C", 15, 0), ("mfecha", "C", 11, 0),
    ("mvencto", "C", 11, 0), ("referencia", "C", 30, 0),
]
CUSTOMERS = [
    ("codigo", "C", 10, 0), ("nombre", "C", 60, 0), ("calle", "C", 30, 0),
    ("exterior", "C", 20, 0), ("interior", "C", 20, 0), ("colonia", "C", 30, 0),
    ("municipio", "C", 30, 0), ("ciudad", "C", 30, 0), ("estado", "C", 15, 0),
    ("codpos", "C", 10, 0), ("rfc", "C", 15, 0), ("telefono1", "C", 20, 0),
    ("telefono2", "C", 20, 0), ("telefono3", "C", 20, 0),
]


def seen_fields(path):
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        fields = []
        for name in table.field_names:
            info = table.field_info(name)
            kind = info.field_type
            kind = chr(kind) if isinstance(kind, int) else str(kind)
            fields.append((name.lower(), kind.upper(), info.length, info.decimal))
        return fields, len(table)
    finally:
        table.close()


def main():
    folder = sys.argv[1]
    failures = 0
    for file_name, expected in (("qalmovs.dbf", MOVEMENTS), ("cliente.dbf", CUSTOMERS)):
        path = os.path.join(folder, file_name)
        try:
            fields, records = seen_fields(path)
        except Exception as error:  # the reader refusing the file is the failure
            print(f"{file_name}: the reader cannot open it: {error!r}")
            failures += 1
            continue
        if fields != expected:
            print(f"{file_name}: fields seen {fields}\n  expected {expected}")
            failures += 1
        if records != 0:
            print(f"{file_name}: {records} records seen, expected none")
            failures += 1
        if fields == expected and records == 0:
            print(f"{file_name}: {len(fields)} fields as defined, no record")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
