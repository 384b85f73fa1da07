#!/usr/bin/python3
"""Writes the demo school's sample import files (run with /usr/bin/python3: python3-xlwt, python3-openpyxl).

Three new students in each student file (different numbers per file, so all three can be imported), two
teachers in the teacher file, four books in the book file. Headings in rows 1-3, data from row 4.
"""
import csv
import datetime as dt
import os

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
HEAD = ["No", "Barcode", "No. Induk", "NISN", "Nama", "Tmp Lahir", "Tgl Lahir", "L/P", "Kelas", "Sekolah",
        "Sekolah Asal", "Alamat", "No. HP", "Nama Ayah", "No. HP Ayah", "Pekerjaan Ortu", "Kamar", "Daerah Asal",
        "Konsulat"]


def students(prefix):
    rows = [
        ["S{}001", "{}001", "0121270001", "Ahmad Zainul Arifin", "Malang", dt.date(2014, 4, 12), "L", "VII Reguler A",
         "MTs Al Hikmah", "SDN 2 Pakis", "Ds. Sumberejo, Pakis", "", "Bapak Sholihin", "081331271001", "Petani",
         "Abu Bakar", "Kab. Malang", "Malang Raya"],
        ["S{}002", "{}002", "0121270002", "Siti Khodijah", "Jombang", "03/09/2014", "P", "vii tahfidz b ",
         "MTs Al Hikmah", "MI Cukir", "Ds. Cukir, Diwek", "", "Bapak Mashuri", "081331271002", "Pedagang", "Aisyah",
         "Kab. Jombang", "Jombang"],
        ["S{}003", "{}003", "0121270003", "Muhammad Hafidz", "Kediri", dt.date(2014, 1, 30), "L", "VII Reguler A",
         "MTs Al Hikmah", "SDN 1 Pare", "Ds. Bendo, Pare", "", "Bapak Rofiq", "081331271003", "Guru", "Umar",
         "Kab. Kediri", "Kediri Raya"],
    ]
    for row in rows:
        row[0] = row[0].format(prefix[2:])
        row[1] = row[1].format(prefix)
    return rows


def headings(write):
    write(0, 0, "DATA SANTRI BARU")
    write(1, 0, "Pondok Pesantren Al Hikmah")
    for col, text in enumerate(HEAD):
        write(2, col, text)


def main():
    date_style = xlwt.easyxf(num_format_str="DD/MM/YYYY")
    wb = xlwt.Workbook(encoding="utf-8")
    sheet = wb.add_sheet("Data Siswa")
    headings(sheet.write)
    for r, values in enumerate(students("2027")):
        sheet.write(3 + r, 0, r + 1)
        for c, value in enumerate(values):
            if isinstance(value, dt.date):
                sheet.write(3 + r, c + 1, value, date_style)
            elif value != "":
                sheet.write(3 + r, c + 1, value)
    wb.save(os.path.join(HERE, "import_siswa.xls"))

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data Siswa"
    headings(lambda r, c, v: ws.cell(row=r + 1, column=c + 1, value=v))
    for r, values in enumerate(students("2028")):
        ws.cell(row=4 + r, column=1, value=r + 1)
        for c, value in enumerate(values):
            cell = ws.cell(row=4 + r, column=c + 2, value=value if value != "" else None)
            if isinstance(value, dt.date):
                cell.number_format = "DD/MM/YYYY"
    wb.save(os.path.join(HERE, "import_siswa.xlsx"))

    with open(os.path.join(HERE, "import_siswa.csv"), "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, delimiter=";")
        out.writerow(["DATA SANTRI BARU"])
        out.writerow(["Pondok Pesantren Al Hikmah"])
        out.writerow(HEAD)
        for r, values in enumerate(students("2029")):
            out.writerow([r + 1] + [v.strftime("%d/%m/%Y") if isinstance(v, dt.date) else v for v in values])

    wb = xlwt.Workbook(encoding="utf-8")
    sheet = wb.add_sheet("Data Guru")
    sheet.write(0, 0, "DATA GURU DAN KARYAWAN")
    sheet.write(1, 0, "Pondok Pesantren Al Hikmah")
    for col, text in enumerate(["No", "Barcode", "NIP", "Nama", "Alamat", "No. HP"]):
        sheet.write(2, col, text)
    teachers = [["G0101", "199001012019031001", "Ustadz Luqman Hakim, S.Pd", "Ds. Tulungrejo, Pare", "081331270101"],
                ["G0102", "ID-0102", "Ustadzah Rina Marlina", "Jl. Kenanga 7, Malang", "081331270102"]]
    for r, values in enumerate(teachers):
        sheet.write(3 + r, 0, r + 1)
        for c, value in enumerate(values):
            sheet.write(3 + r, c + 1, value)
    wb.save(os.path.join(HERE, "import_guru.xls"))

    # New books for the catalogue; master names as the librarian types them (case and blanks vary).
    wb = xlwt.Workbook(encoding="utf-8")
    sheet = wb.add_sheet("Data Buku")
    sheet.write(0, 0, "DATA BUKU PERPUSTAKAAN")
    sheet.write(1, 0, "Pondok Pesantren Al Hikmah")
    for col, text in enumerate(["No", "Barcode", "No. Induk", "Judul", "Pengarang", "Penerbit", "Kota Terbit",
                                "Thn Terbit", "ISBN", "Klasifikasi", "Jml Hal", "Tebal Buku", "Deskripsi", "Edisi",
                                "Rak", "Sumber", "Bahasa"]):
        sheet.write(2, col, text)
    books = [
        [990001, "00901/PERP/2022", "Minhajul Abidin", "Imam al-Ghazali", "Pustaka Ilmu", "Kediri", 2022,
         9786025551201, "akhlak dan tasawuf", 260, "2 cm", "", "Cetakan 1", "rak a1 - kitab kuning", "pembelian",
         "Arab"],
        [990002, "00902/PERP/2022", "Nahwu Wadhih Jilid 1", "Ali al-Jarim", "Maktabah Ahmad Nabhan", "Surabaya", 2021,
         "", " Bahasa Arab ", 120, "1 cm", "", "Cetakan 2", "Rak B2 - Bahasa", "Wakaf Wali Santri", "Arab"],
        [990003, "00903/PERP/2022", "Bumi Manusia", "Pramoedya Ananta Toer", "Lentera Dipantara", "Jakarta", 2011,
         9789799731234, "SASTRA DAN BACAAN UMUM", 535, "3 cm", "Hadiah lomba baca", "Cetakan 15",
         "Rak C1 - Bacaan Umum", "wakaf wali santri", "Indonesia"],
        [990004, "00904/PERP/2022", "Qira'ati Jilid 1", "KH. Dachlan Salim Zarkasyi", "Yayasan Pendidikan Al-Qur'an",
         "Semarang", 2020, "", "Al-Qur'an dan Ilmu Tafsir", 44, "0,5 cm", "", "", "Rak A2 - Tafsir dan Hadits",
         "Pembelian", "Indonesia"],
    ]
    for r, values in enumerate(books):
        sheet.write(3 + r, 0, r + 1)
        for c, value in enumerate(values):
            if value != "":
                sheet.write(3 + r, c + 1, value)
    wb.save(os.path.join(HERE, "import_buku.xls"))


if __name__ == "__main__":
    main()
