#!/usr/bin/python3
"""How well PDF readers read a PDF's text back: reader by reader, how many words of the text it
was made from are found whole, how many of its lines read as they are, and how many stray code
points (private use, zero width) the reader gives.

    reader_words.py [--json] [--readers poppler,mupdf,...] FILE.pdf TEXT

TEXT is the text the PDF shows (pimlai-print -t of the same report), pages ended by form feeds.
Words are compared after NFKC, under which sara am is nikhahit and sara aa, as a reader's text
gives it when it takes the characters from the glyphs. A word is found whole when the reader
gives it between white space: "หน้ า" or "บริ\u200bษัท" are not "หน้า" and "บริษัท". A line reads
as it is when the reader gives its words, in order, on one line. PDFium's find (what Chrome's
find bar calls) looks for every word as the text has it.

Readers: poppler (pdftotext -layout: Evince, Okular), mupdf (mutool: SumatraPDF), pdfminer
(pdfplumber), pdfjs (Firefox) and pdfium (Chrome, Edge), the last two through read_pdf.mjs and
Node. Exit status 0 when every reader reads every word and line and gives no stray code point
(and PDFium's find finds every word), 1 otherwise, 2 when a reader cannot run.
"""

import argparse
import collections
import json
import os
import shutil
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
READERS = ["poppler", "mupdf", "pdfminer", "pdfjs", "pdfium"]
ZERO_WIDTH = {0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF, 0x00AD}


class ReaderError(Exception):
    pass


def run(command):
    result = subprocess.run(command, capture_output=True, check=False)
    if result.returncode != 0:
        raise ReaderError(
            "%s failed (%d): %s"
            % (" ".join(command[:2]), result.returncode, result.stderr.decode(errors="replace")[:500])
        )
    return result.stdout.decode("utf-8", errors="replace")


def node():
    found = shutil.which("node") or shutil.which("nodejs")
    if not found:
        raise ReaderError("Node is not installed (scripts/setup installs it)")
    return found


def read_pages(reader, pdf):
    """The reader's text of every page."""
    if reader == "poppler":
        text = run(["pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"])
    elif reader == "mupdf":
        text = run(["mutool", "draw", "-q", "-F", "txt", "-o", "-", pdf])
    elif reader == "pdfminer":
        try:
            from pdfminer.high_level import extract_text
        except ImportError as error:
            raise ReaderError("pdfminer is not installed (python3-pdfminer): %s" % error)
        text = extract_text(pdf)
    else:
        text = run([node(), os.path.join(HERE, "read_pdf.mjs"), reader, pdf])
    pages = text.split("\f")
    # A form feed ends every page but the last in some readers, every page in others.
    if len(pages) > 1 and not pages[-1].strip():
        pages.pop()
    return pages


def normalized(text):
    return unicodedata.normalize("NFKC", text)


def words(text):
    return normalized(text).split()


def line_key(line):
    return " ".join(words(line))


def stray(text):
    return [
        c
        for c in text
        if 0xE000 <= ord(c) <= 0xF8FF or ord(c) >= 0xF0000 or ord(c) in ZERO_WIDTH
    ]


def pdfium_find(pdf, wanted):
    """How many times PDFium's find finds each of the words."""
    result = subprocess.run(
        [node(), os.path.join(HERE, "read_pdf.mjs"), "pdfium-find", pdf],
        input="\n".join(wanted).encode("utf-8"),
        capture_output=True,
        check=False,
    )
    if result.returncode != 0:
        raise ReaderError("PDFium's find failed: %s" % result.stderr.decode(errors="replace")[:500])
    return [int(n) for n in result.stdout.split()]


def measure(reader, pdf, text):
    expected_words = collections.Counter(words(text))
    expected_lines = collections.Counter(
        line_key(line) for line in text.replace("\f", "\n").split("\n") if line.strip()
    )
    pages = read_pages(reader, pdf)
    whole = "\n".join(pages)
    got_words = collections.Counter(words(whole))
    got_lines = collections.Counter(line_key(line) for line in whole.split("\n") if line.strip())
    missing_words = expected_words - got_words
    missing_lines = expected_lines - got_lines
    strays = stray(whole)
    result = {
        "reader": reader,
        "pages": len(pages),
        "words": sum(expected_words.values()),
        "words_found": sum(expected_words.values()) - sum(missing_words.values()),
        "missing_words": sorted(missing_words)[:20],
        "lines": sum(expected_lines.values()),
        "lines_found": sum(expected_lines.values()) - sum(missing_lines.values()),
        "missing_lines": sorted(missing_lines)[:10],
        "stray": len(strays),
        "stray_code_points": sorted({"U+%04X" % ord(c) for c in strays}),
    }
    if reader == "pdfium":
        # Find looks for the text as typed: sara am as sara am.
        plain = collections.Counter(text.split())
        distinct = sorted(plain)
        counts = pdfium_find(pdf, distinct)
        not_found = [w for w, n in zip(distinct, counts) if n < plain[w]]
        result["find"] = len(distinct)
        result["find_found"] = len(distinct) - len(not_found)
        result["find_missing"] = not_found[:20]
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("pdf")
    parser.add_argument("text")
    parser.add_argument("--json", action="store_true", help="print the figures as JSON")
    parser.add_argument("--readers", default=",".join(READERS))
    args = parser.parse_args()
    with open(args.text, encoding="utf-8") as f:
        text = f.read()
    results = []
    try:
        for reader in args.readers.split(","):
            if reader not in READERS:
                parser.error("unknown reader %s (one of %s)" % (reader, ", ".join(READERS)))
            results.append(measure(reader, args.pdf, text))
    except ReaderError as error:
        print("reader_words: %s" % error, file=sys.stderr)
        return 2
    if args.json:
        json.dump(results, sys.stdout, ensure_ascii=False, indent=1)
        print()
    else:
        print("%-9s %17s %17s %7s  %s" % ("reader", "words whole", "lines", "stray", "find"))
        for r in results:
            find = "%d/%d" % (r["find_found"], r["find"]) if "find" in r else ""
            print(
                "%-9s %9d/%-7d %9d/%-7d %7d  %s"
                % (r["reader"], r["words_found"], r["words"], r["lines_found"], r["lines"], r["stray"], find)
            )
            if r["missing_words"]:
                print("          missing: " + " | ".join(r["missing_words"][:8]))
            if r["stray_code_points"]:
                print("          stray: " + " ".join(r["stray_code_points"]))
    good = all(
        r["words_found"] == r["words"]
        and r["lines_found"] == r["lines"]
        and r["stray"] == 0
        and r.get("find_found", 0) == r.get("find", 0)
        for r in results
    )
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
