#!/usr/bin/env python3
"""Builds the HTML manual from docs/*.md with python3-markdown.

    docs-html.py DOCS_DIR OUT_DIR

Every page becomes OUT_DIR/NAME.html (index.md the index.html), links
between pages point to the .html files, and the pictures and the example
programs are copied beside them.
"""
import html
import os
import re
import shutil
import sys

import markdown

STYLE = """
body { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em;
       line-height: 1.45; color: #222; }
code, pre { font-family: monospace; background: #f4f4f4; }
pre { padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #ccc; padding: 0.25em 0.5em; text-align: left; vertical-align: top; }
nav { margin-bottom: 1.5em; font-size: 0.95em; }
img { max-width: 100%; }
"""

NAV = [("index.html", "Contents"), ("tutorial.html", "Tutorial"), ("language.html", "Language"),
       ("gui.html", "GUI"), ("widgets.html", "Widgets"), ("pellmar.html", "Pellmar")]


def html_links(text):
    # page.md and page.md#part become page.html and page.html#part
    return re.sub(r'href="([\w-]+)\.md(#[^"]*)?"', lambda m: f'href="{m.group(1)}.html{m.group(2) or ""}"', text)


def main():
    docs, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    pages = sorted(p for p in os.listdir(docs) if p.endswith(".md"))
    present = {p[:-3] + ".html" for p in pages}
    nav = " | ".join(f'<a href="{h}">{t}</a>' for h, t in NAV if h in present)
    for page in pages:
        with open(os.path.join(docs, page), encoding="utf-8") as f:
            text = f.read()
        body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"])
        title = re.search(r"^# (.+)$", text, re.M)
        title = html.escape(title.group(1) if title else page[:-3])
        doc = (f"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               f"<title>{title} - zuv manual</title>\n<style>{STYLE}</style>\n</head>\n"
               f"<body>\n<nav>{nav}</nav>\n{html_links(body)}\n</body>\n</html>\n")
        with open(os.path.join(out, page[:-3] + ".html"), "w", encoding="utf-8") as f:
            f.write(doc)
    for name in os.listdir(docs):
        if name.endswith((".png", ".svg", ".jpg")):
            shutil.copy(os.path.join(docs, name), out)
    examples = os.path.join(docs, "examples")
    if os.path.isdir(examples):
        target = os.path.join(out, "examples")
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(examples, target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
