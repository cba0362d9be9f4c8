#!/usr/bin/env python3
"""Writes text_case_tables.cpp, the letter-case data of the text functions, from the Unicode
Character Database (Debian's unicode-data: /usr/share/unicode). The output is checked in, so a
build needs neither Python nor the data files; rerun this after a change of Unicode version:

    src/platform/text_case_tables.py [/usr/share/unicode] > src/platform/text_case_tables.cpp
"""

import os
import re
import sys

UCD = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"


def records(name):
    """The fields of every data line of a UCD file, comments and blanks dropped."""
    with open(os.path.join(UCD, name), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_points(text):
    return [int(x, 16) for x in text.split()]


def unicode_version():
    with open(os.path.join(UCD, "DerivedCoreProperties.txt"), encoding="utf-8") as f:
        return re.search(r"DerivedCoreProperties-([0-9.]+)\.txt", f.readline()).group(1)


def simple_case(field):
    table = {}
    for r in records("UnicodeData.txt"):
        if r[field]:
            table[int(r[0], 16)] = int(r[field], 16)
    return table


def folding(statuses):
    table = {}
    for r in records("CaseFolding.txt"):
        if r[1] in statuses:
            table[int(r[0], 16)] = code_points(r[2])
    return table


def special_casing(field):
    """The full mappings that hold in every language and context (no condition field)."""
    table = {}
    for r in records("SpecialCasing.txt"):
        if len(r) > 4 and r[4]:
            continue
        to = code_points(r[field])
        if len(to) != 1:
            table[int(r[0], 16)] = to
    return table


def property_ranges(name):
    ranges = []
    for r in records("DerivedCoreProperties.txt"):
        if r[1] == name:
            first, _, last = r[0].partition("..")
            ranges.append((int(first, 16), int(last or first, 16)))
    ranges.sort()
    merged = []
    for first, last in ranges:
        if merged and merged[-1][1] + 1 == first:
            merged[-1] = (merged[-1][0], last)
        else:
            merged.append((first, last))
    return merged


def rows(items, per_line):
    lines = []
    for i in range(0, len(items), per_line):
        lines.append("    " + " ".join(items[i:i + per_line]))
    return "\n".join(lines)


def simple_table(name, table):
    items = ["{0x%04X, 0x%04X}," % (k, v) for k, v in sorted(table.items()) if k != v]
    return ("constexpr CaseMapping k%sData[] = {\n%s\n};\n" % (name, rows(items, 4)))


def full_table(name, table):
    items = []
    for k, to in sorted(table.items()):
        items.append("{0x%04X, {%s}}," % (k, ", ".join("0x%04X" % c for c in to + [0] * (3 - len(to)))))
    return "constexpr FullCaseMapping k%sData[] = {\n%s\n};\n" % (name, rows(items, 2))


def range_table(name, ranges):
    items = ["{0x%04X, 0x%04X}," % r for r in ranges]
    return "constexpr CodePointRange k%sData[] = {\n%s\n};\n" % (name, rows(items, 4))


def main():
    tables = [
        simple_table("SimpleFolding", {k: v[0] for k, v in folding({"C", "S"}).items()}),
        full_table("FullFolding", folding({"F"})),
        simple_table("SimpleUpper", simple_case(12)),
        simple_table("SimpleLower", simple_case(13)),
        full_table("FullUpper", special_casing(3)),
        full_table("FullLower", special_casing(1)),
        range_table("Cased", property_ranges("Cased")),
        range_table("CaseIgnorable", property_ranges("Case_Ignorable")),
    ]
    names = ["SimpleFolding", "FullFolding", "SimpleUpper", "SimpleLower", "FullUpper", "FullLower",
             "Cased", "CaseIgnorable"]
    spans = "\n".join(
        "const std::span<const %s> k%s{k%sData};" %
        ("CodePointRange" if n in ("Cased", "CaseIgnorable") else
         "FullCaseMapping" if n.startswith("Full") else "CaseMapping", n, n) for n in names)
    sys.stdout.write(
        "// Made by text_case_tables.py from the Unicode %s character database; do not edit.\n"
        "// clang-format off\n"
        "#include \"platform/text_case_tables.h\"\n\n"
        "namespace halv::text::tables {\n"
        "namespace {\n\n%s\n}  // namespace\n\n%s\n\n"
        "}  // namespace halv::text::tables\n" % (unicode_version(), "\n".join(tables), spans))


main()
