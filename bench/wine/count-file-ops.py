#!/usr/bin/env python3
"""Counts the file operations of one press from two strace logs.

    count-file-ops.py SERVER_TRACE PROGRAM_TRACE WORKDIR

Under Wine the wineserver opens and truncates the file (CREATE_ALWAYS,
SetEndOfFile) while the program's own process writes, flushes and closes it,
so each table's operations are spread over both logs (strace -f -y -ttt).
Prints each table's operations in time order, their counts against the
expected ones, and exits 1 if any table differs.
"""
import os
import re
import sys

TABLES = {"qalmovs.dbf": 20, "cliente.dbf": 14}  # file name: number of columns

# The operations of one new table, in the order in which they must happen.
ORDER = ["open", "1-byte write", "cut", "32-byte write", "block write", "flush", "close"]

LINE = re.compile(r"^(\d+)\s+(\d+\.\d+)\s+(.*)$")
RESUMED = re.compile(r"^<\.\.\. \w+ resumed>(.*)$")
CALL = re.compile(r"^(\w+)\((.*)\)\s+=\s+(-?\d+|\?)(.*)$")
FD_PATH = re.compile(r"^\d+<([^>]*)>")
TAIL2 = re.compile(r",\s*(\d+),\s*(\d+)$")
TAIL1 = re.compile(r",\s*(\d+)$")


def calls(path, who):
    """(time, who, name, args, result, file) for each call on a table file."""
    pending = {}
    for raw in open(path, errors="replace"):
        m = LINE.match(raw.rstrip("\n"))
        if not m:
            continue
        pid, stamp, rest = m.groups()
        if rest.endswith(" <unfinished ...>"):
            pending[pid] = (stamp, rest[: -len(" <unfinished ...>")])
            continue
        r = RESUMED.match(rest)
        if r:
            if pid not in pending:
                continue
            stamp, head = pending.pop(pid)
            rest = head + r.group(1)
        c = CALL.match(rest)
        if not c:
            continue
        name, args, result, decoration = c.groups()
        if name == "openat":
            f = FD_PATH.match(result + decoration)
        else:
            f = FD_PATH.match(args)
        if not f:
            continue
        yield float(stamp), who, name, args, result, f.group(1)


def describe(who, name, args, result, columns):
    """The operation that a call is, and a short form of it."""
    if name == "openat":
        return "open", "openat(O_CREAT)" if "O_CREAT" in args else "openat"
    if name == "ftruncate64":
        n = int(TAIL1.search(args).group(1))
        return ("truncate at open" if n == 0 else "cut"), f"ftruncate64({n})"
    if name in ("pwrite64", "pwritev", "write", "writev"):
        t = TAIL2.search(args) if name == "pwrite64" else None
        if not t:
            return "other write", name
        n, at = int(t.group(1)), int(t.group(2))
        short = f"pwrite64({n} bytes at {at})"
        if who == "server":
            return "cut", short  # Wine sets the end by writing past it and truncating
        if n == 1:
            return "1-byte write", short
        if n == 32 and at == 0:
            return "32-byte write", short
        if n == 32 * columns + 3 and at == 32:
            return "block write", short
        return "other write", short
    if name in ("fsync", "fdatasync"):
        return "flush", name
    if name == "close":
        return ("close" if who == "program" else "server's close"), "close"
    if name in ("_llseek", "lseek"):
        return "pointer move", name
    return "other", name


def main():
    server_trace, program_trace, workdir = sys.argv[1:4]
    workdir = os.path.realpath(workdir)
    events = list(calls(server_trace, "server")) + list(calls(program_trace, "program"))
    events.sort(key=lambda e: e[0])
    status = 0
    for table, columns in TABLES.items():
        path = os.path.join(workdir, table)
        mine = [e for e in events if e[5] == path]
        size = os.path.getsize(path) if os.path.exists(path) else -1
        print(f"  {table} ({size} bytes), in time order:")
        counts = {}
        order = []
        cut_open = False
        for _, who, name, args, result, _ in mine:
            op, short = describe(who, name, args, result, columns)
            # The server's write-then-truncate is one cut.
            if op == "cut" and who == "server":
                if name == "pwrite64" or not cut_open:
                    counts[op] = counts.get(op, 0) + 1
                cut_open = name == "pwrite64"
            else:
                counts[op] = counts.get(op, 0) + 1
                cut_open = False
            if op in ORDER and (not order or order[-1] != op or op != "cut"):
                order.append(op)
            print(f"    {'wineserver' if who == 'server' else 'pumo.exe  '}  {short:32} {op}")
        expected = {"1-byte write": 1, "cut": 1, "32-byte write": 1, "block write": 1,
                    "flush": 1, "open": 1, "close": 1}
        ops = sum(counts.get(k, 0) for k in ("1-byte write", "cut", "32-byte write", "block write"))
        print(f"    file operations: {ops} (expected 4): "
              + ", ".join(f"{k} {counts.get(k, 0)}" for k in
                          ("1-byte write", "cut", "32-byte write", "block write")))
        server_closes = counts.get("server's close", 0)
        print(f"    flush {counts.get('flush', 0)} (expected 1), open {counts.get('open', 0)} "
              f"(expected 1), close {counts.get('close', 0)} (expected 1); also "
              f"truncate at open {counts.get('truncate at open', 0)}, "
              f"pointer moves {counts.get('pointer move', 0)}, "
              f"server's close {server_closes}")
        unexpected = [k for k in counts if k in ("other write", "other")]
        same = (all(counts.get(k, 0) == v for k, v in expected.items()) and not unexpected
                and order == ORDER)
        if order != ORDER:
            print(f"    order: {', '.join(order)}")
        print(f"    {'as expected' if same else 'DIFFERS from the expected operations'}")
        if not same:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
