#!/usr/bin/python3
"""Writes the largest student list a school could have as .xlsx (python3-openpyxl, run with /usr/bin/python3):
   bench/make_large_sheet.py FILE [ROWS [CLASS]]   (default 50,000 rows, class "VII Reguler")
Headings in rows 1-3, students from row 4 in the import's columns B..S, room "Kamar Bench", each row different,
texts stored inline as openpyxl writes them."""
import datetime as dt
import sys

import openpyxl

path = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
kelas = sys.argv[3] if len(sys.argv) > 3 else "VII Reguler"

wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("Data")
ws.append(["DATA SANTRI"])
ws.append([])
ws.append(["No", "Barcode", "No. Induk", "NISN", "Nama", "Tmp Lahir", "Tgl Lahir", "L/P", "Kelas", "Sekolah",
           "Sekolah Asal", "Alamat", "No. HP", "Nama Ayah", "No. HP Ayah", "Pekerjaan Ortu", "Kamar", "Daerah Asal",
           "Konsulat"])
for i in range(1, rows + 1):
    ws.append([i, "L9%06d" % i, "8%06d" % i, "00%08d" % i, "Santri Besar %d" % i, "Kediri",
               dt.date(2010, 1, 1) + dt.timedelta(days=i % 1500), "L" if i % 2 else "P", kelas, "MTs Al Hikmah",
               "SDN %d Kediri" % (i % 40), "Jl. Melati %d" % i, "0812%08d" % i, "Bapak %d" % i, "0813%08d" % i,
               "Petani", "Kamar Bench", "Kediri", "Jawa Timur"])
wb.save(path)
