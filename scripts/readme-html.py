#!/usr/bin/env python3
"""Renders README.md as the help page installed beside the application:
   readme-html.py README.md OUT.html
The README's own subset of Markdown: "#" headings, paragraphs, "- " lists
(with indented continuation lines), code blocks indented by four blanks,
and `code` inside text."""
import html
import re
import sys


def inline(text):
    parts = re.split(r"`([^`]*)`", text)
    return "".join(f"<code>{html.escape(p)}</code>" if i % 2 else html.escape(p)
                   for i, p in enumerate(parts))


def render(lines):
    out, paragraph, items, code = [], [], [], []

    def flush():
        if paragraph:
            out.append("<p>" + inline(" ".join(paragraph)) + "</p>")
            paragraph.clear()
        if items:
            out.append("<ul>" + "".join(f"<li>{inline(' '.join(i))}</li>" for i in items) + "</ul>")
            items.clear()
        if code:
            while code and not code[-1].strip():
                code.pop()
            out.append("<pre>" + html.escape("\n".join(code)) + "</pre>")
            code.clear()

    for line in lines:
        if code and (line.startswith("    ") or not line.strip()):
            code.append(line[4:])
            continue
        if code:
            flush()
        if items and line.startswith("  ") and line.strip():
            items[-1].append(line.strip())
            continue
        if line.startswith("    ") and not paragraph and not items:
            flush()
            code.append(line[4:])
            continue
        if not line.strip():
            flush()
            continue
        heading = re.match(r"(#+) (.*)", line)
        if heading:
            flush()
            level = len(heading.group(1))
            out.append(f"<h{level}>{inline(heading.group(2))}</h{level}>")
        elif line.startswith("- "):
            if paragraph:
                flush()
            items.append([line[2:].strip()])
        else:
            if items:
                flush()
            paragraph.append(line.strip())
    flush()
    return out


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        body = render(f.read().splitlines())
    page = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8">',
            "<title>ORV PDF Creator help</title>",
            "<style>body{font-family:sans-serif;max-width:46em;margin:2em auto;line-height:1.4}"
            "pre{background:#f4f4f4;padding:.5em}code{background:#f4f4f4}</style>",
            "</head><body>", *body, "</body></html>", ""]
    with open(target, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(page))


if __name__ == "__main__":
    main()
