"""Prints every cell of an XLSX workbook as read by openpyxl, an independent reader: one line per
sheet (title and frozen cell), then one line per row, each cell as TYPE:FORMAT:VALUE (a number with six decimals) joined by
tabs. TYPE is s (text), n (number), d (date) or - (empty)."""
import sys

import openpyxl

workbook = openpyxl.load_workbook(sys.argv[1])
for sheet in workbook.worksheets:
    print("sheet\t%s\t%s" % (sheet.title, sheet.freeze_panes))
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            if cell.value is None:
                cells.append("-::")
            elif cell.is_date:
                cells.append("d:%s:%s" % (cell.number_format, cell.value.date().isoformat()))
            elif cell.data_type == "n":
                cells.append("n:%s:%.6f" % (cell.number_format, cell.value))
            else:
                cells.append("s:%s:%s" % (cell.number_format, cell.value))
        print("\t".join(cells))
