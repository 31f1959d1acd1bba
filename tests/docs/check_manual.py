#!/usr/bin/env python3
"""Checks the manual in docs/ against the product.

    check_manual.py SOURCE_DIR examples   every program shown is a file of
                                          docs/examples/ and every output
                                          shown is the one its test expects
    check_manual.py SOURCE_DIR keywords   the reference names every keyword
                                          of the scanner and every GUI form
                                          of the catalog
    check_manual.py SOURCE_DIR links      links between the pages resolve and
                                          every table row has its header's
                                          number of cells
    check_manual.py SOURCE_DIR html DIR   the built HTML manual in DIR has a
                                          page for each page and its links
                                          resolve

A program is shown as a fenced block of kind "zuv" right after the marker
<!-- example: NAME.zuv -->; an output as the next fenced block after the
marker <!-- output: NAME --> (the "--- stdout" section of NAME.expect) or
<!-- stderr: NAME --> (its "--- stderr" section). The widgets guide names its
examples (docs/examples/widgets_*.zuv) instead of showing them; their tests
are in tests/basic/gui/examples.
"""
import os
import re
import sys

REFERENCE = ["language.md", "gui.md"]
GUIDE = "widgets.md"
GUIDE_TESTS = os.path.join("tests", "basic", "gui", "examples")


def pages(docs):
    """The manual's pages: every .md file."""
    return sorted(p for p in os.listdir(docs) if p.endswith(".md"))


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def fenced_blocks(text):
    """(start offset, kind, body) of every fenced block."""
    out = []
    for m in re.finditer(r"^```([A-Za-z0-9_-]*)\n(.*?)^```[ \t]*$", text, re.M | re.S):
        out.append((m.start(), m.group(1), m.group(2)))
    return out


def block_after(blocks, offset):
    for b in blocks:
        if b[0] > offset:
            return b
    return None


def expected_stdout(path, section="stdout"):
    """One section of a run_case .expect file (the program's stdout)."""
    lines, cur, nonl = [], None, False
    for line in read(path).split("\n")[:-1]:
        if line.startswith("--- "):
            words = line[4:].split()
            cur = words[0]
            if cur == section:
                nonl = "nonl" in words[1:]
        elif cur == section:
            lines.append(line)
    text = "".join(l + "\n" for l in lines)
    return text[:-1] if nonl and text.endswith("\n") else text


def check_examples(src):
    docs = os.path.join(src, "docs")
    ex_dir = os.path.join(docs, "examples")
    errors, shown = [], set()
    for page in pages(docs):
        text = read(os.path.join(docs, page))
        blocks = fenced_blocks(text)
        marked = set()
        for m in re.finditer(r"<!-- example: ([\w.-]+) -->", text):
            name = m.group(1)
            b = block_after(blocks, m.end())
            path = os.path.join(ex_dir, name)
            if b is None or b[1] != "zuv":
                errors.append(f"{page}: no zuv block after the marker of {name}")
                continue
            marked.add(b[0])
            if not os.path.exists(path):
                errors.append(f"{page}: {name} is not in docs/examples")
                continue
            if b[2] != read(path):
                errors.append(f"{page}: the program shown as {name} differs from docs/examples/{name}")
            shown.add(name)
        for m in re.finditer(r"<!-- (output|stderr): ([\w.-]+) -->", text):
            section = "stdout" if m.group(1) == "output" else "stderr"
            name = m.group(2)
            b = block_after(blocks, m.end())
            expect = os.path.join(ex_dir, name + ".expect")
            if b is None:
                errors.append(f"{page}: no block after the output marker of {name}")
            elif not os.path.exists(expect):
                errors.append(f"{page}: {name}.expect is missing")
            elif b[2] != expected_stdout(expect, section):
                errors.append(f"{page}: the output shown for {name} differs from its test "
                              f"({name}.expect)")
        for start, kind, _ in blocks:
            if kind == "zuv" and start not in marked:
                line = text.count("\n", 0, start) + 1
                errors.append(f"{page}, line {line}: a program without an example marker")
    guide = read(os.path.join(docs, GUIDE))
    for name in sorted(os.listdir(ex_dir)):
        if name.endswith(".zuv") and name.startswith("widgets_"):
            if f"docs/examples/{name}" not in guide:
                errors.append(f"docs/examples/{name} is not named in {GUIDE}")
            if not os.path.exists(os.path.join(src, GUIDE_TESTS, name[:-4] + ".expect")):
                errors.append(f"docs/examples/{name} has no test in {GUIDE_TESTS}")
        elif name.endswith(".zuv"):
            if name not in shown:
                errors.append(f"docs/examples/{name} is not shown in the manual")
            base = os.path.join(ex_dir, name[:-4])
            if not any(os.path.exists(base + s) for s in (".expect", ".pty")):
                errors.append(f"docs/examples/{name} has no test (.expect or .pty)")
    return errors


def scanner_keywords(src):
    """Keyword spellings of the scanner: quoted words and word{BL}+word rules."""
    words = set()
    for line in read(os.path.join(src, "frontend", "scanner.l")).splitlines():
        m = re.match(r'^"([A-Za-z_][A-Za-z0-9_$-]*)"\s+\{\s*return t', line)
        if m:
            words.add(m.group(1).lower())
            continue
        m = re.match(r'^([a-z]+)\{BL\}\+([a-z]+\\?\$?)\s+\{\s*return t', line)
        if m:
            words.add(m.group(1) + " " + m.group(2).replace("\\", ""))
            continue
        m = re.match(r'^([a-z]+)\s+\{\s*return t', line)
        if m:
            words.add(m.group(1))
    for special in ("doc", "docu", "documentation", "import", "rem", "pi", "euler",
                    "true", "false", "numparams", "numparam"):
        words.add(special)
    return words


def catalog_forms(src):
    forms = set()
    text = read(os.path.join(src, "gui", "bridge", "catalog.h"))
    for m in re.finditer(r'X\(\w+, \w+, \w+, "[ns]*", (?:[ns], )?[TNWZC], "([A-Z$ ]+)"\)', text):
        forms.add(m.group(1))
    return forms


def check_keywords(src):
    docs = os.path.join(src, "docs")
    reference = "".join(read(os.path.join(docs, p)) for p in REFERENCE)
    gui = read(os.path.join(docs, "gui.md"))
    low = reference.lower()
    errors = []
    for word in sorted(scanner_keywords(src)):
        pattern = r"(?<![\w$])" + re.escape(word).replace(r"\ ", r"\s+") + r"(?![\w$])"
        if not re.search(pattern, low):
            errors.append(f"keyword '{word}' is not in the reference")
    forms = catalog_forms(src)
    if len(forms) < 100:
        errors.append(f"read only {len(forms)} forms from the catalog")
    for form in sorted(forms):
        if not re.search(r"(?<![\w$])" + re.escape(form) + r"(?![\w$])", gui):
            errors.append(f"GUI form '{form}' is not in the GUI reference")
    return errors


def check_links(src):
    docs = os.path.join(src, "docs")
    errors = []
    anchors = {}
    for page in pages(docs):
        ids = set()
        for m in re.finditer(r"^#+ (.+)$", read(os.path.join(docs, page)), re.M):
            # the ids python-markdown's toc extension gives headings
            slug = re.sub(r"[^\w\s-]", "", m.group(1).lower()).strip()
            ids.add(re.sub(r"[-\s]+", "-", slug))
        anchors[page] = ids
    for page in pages(docs):
        for m in re.finditer(r"\]\(([^)\s]+)\)", read(os.path.join(docs, page))):
            target = m.group(1)
            if re.match(r"[a-z]+:", target):
                continue
            file, _, frag = target.partition("#")
            file = file or page
            if not os.path.exists(os.path.join(docs, file)):
                errors.append(f"{page}: link to missing {file}")
            elif frag and file in anchors and frag not in anchors[file]:
                errors.append(f"{page}: link to missing heading {file}#{frag}")
    for page in pages(docs):
        errors += check_tables(page, read(os.path.join(docs, page)))
    return errors


def check_tables(page, text):
    """A "|" outside a code span splits a cell: rows must match the header."""
    errors, width = [], None
    for n, line in enumerate(text.splitlines(), 1):
        if not line.startswith("|"):
            width = None
            continue
        cells = len(re.sub(r"`[^`]*`", "", line).strip().strip("|").split("|"))
        if width is None:
            width = cells
        elif cells != width:
            errors.append(f"{page}, line {n}: {cells} cells in a table of {width} columns")
    return errors


def check_html(src, out):
    docs = os.path.join(src, "docs")
    errors = []
    for page in pages(docs):
        path = os.path.join(out, page[:-3] + ".html")
        if not os.path.exists(path):
            errors.append(f"{page} has no HTML page in {out}")
            continue
        for m in re.finditer(r'(?:href|src)="([^"#]*)(#[^"]*)?"', read(path)):
            target = m.group(1)
            if not target or re.match(r"[a-z]+:", target):
                continue
            if target.endswith(".md"):
                errors.append(f"{path}: link to the Markdown page {target}")
            elif not os.path.exists(os.path.join(out, target)):
                errors.append(f"{path}: link to missing {target}")
    if not os.path.exists(os.path.join(out, "index.html")):
        errors.append(f"no index.html in {out}")
    return errors


def main():
    src, what = sys.argv[1], sys.argv[2]
    if what == "html":
        errors = check_html(src, sys.argv[3])
    else:
        errors = {"examples": check_examples, "keywords": check_keywords,
                  "links": check_links}[what](src)
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
