-- Library: the book catalogue, the import staging rows, loans and returns.

-- The book list of "Input Data Buku".
create or replace view public.qrdatabuku as
select b.kode, b.barcode, b.noinduk, b.judul, b.pengarang, b.penerbit
from public.tbuku b;

-- "Daftar Buku" and its print. The shelf is joined from outside: a shelf deleted while books still
-- stand on it shows empty and the book stays listed.
create or replace view public.qrdaftarbuku as
select b.kode, b.barcode, b.noinduk, b.judul, b.pengarang, b.penerbit,
       b.isbn, b.edisi, b.jml_hal, b.tbl_buku, b.thn_terbit, b.kota_terbit, b.deskripsi,
       coalesce(r.rak, '')::varchar(50) as rak
from public.tbuku b
left join public.tmrak r on r.kode = b.koderak and r.kode <> 0
where b.kode <> 0;

-- The staged rows of the spreadsheet import, in the order they were read.
create or replace view public.qrimportbuku as
select i.kode, i.barcode, i.noinduk, i.judul, i.pengarang, i.penerbit, i.edisi, i.jml_hal, i.tbl_buku,
       i.thn_terbit, i.kota_terbit, i.isbn, i.deskripsi, i.klasifikasi, i.rak, i.sumber, i.bahasa,
       i.kodeuser, i.keterangan, i.komputer
from public.timportbuku i;

-- The books the loan desk offers: every catalogued book that is not out on loan.
create or replace view public.qrbuku as
select b.kode, b.barcode, b.noinduk, b.judul, b.pengarang, b.penerbit
from public.tbuku b
where b.kode <> 0
  and not exists (select 1 from public.tdpeminjaman d where d.kodebuku = b.kode and not d.iskembali);

-- Loan lines still out. `kode` is the receipt's key, `kodedpeminjaman` the line's; `kodesiswa` lets a
-- desk list what a student holds from every enrolment (a book lent before the new school year began
-- is still returned after it).
create or replace view public.qrviewpeminjaman as
select m.kode, m.kodeperiode, p.kodesiswa, m.faktur, d.kodebuku,
       b.barcode, b.noinduk, b.judul, b.pengarang, b.penerbit,
       d.tgl_pinjam, d.tgl_kembali, d.sewa, d.denda, d.kode as kodedpeminjaman
from public.tdpeminjaman d
join public.tmpeminjaman m on m.kode = d.kodempeminjaman
left join public.tperiode p on p.kode = m.kodeperiode
left join public.tbuku b on b.kode = d.kodebuku
where d.ispinjam and not d.iskembali;

-- Loan lines returned, with the same book columns and the return date.
create or replace view public.qrviewpengembalian as
select m.kode, m.kodeperiode, p.kodesiswa, m.faktur, d.kodebuku,
       b.barcode, b.noinduk, b.judul, b.pengarang, b.penerbit,
       d.tgl_pinjam, d.tgl_kembali, d.tgl_pengembalian, d.sewa, d.denda, d.kode as kodedpengembalian
from public.tdpeminjaman d
join public.tmpeminjaman m on m.kode = d.kodempeminjaman
left join public.tperiode p on p.kode = m.kodeperiode
left join public.tbuku b on b.kode = d.kodebuku
where d.iskembali;

-- Every loan line, returned or not: the loan report lists returned loans too, the overdue list asks
-- for `tgl_kembali < :tgl1 and not iskembali`. The student is shown with the class of the enrolment
-- the loan was made under, whether or not that enrolment is still current.
create or replace view public.qrlaporanpeminjaman as
select d.kode, m.kodeperiode, s.noinduk as noinduksiswa, s.nama, coalesce(k.skelas, '')::text as skelas,
       b.noinduk, b.judul, b.pengarang, b.penerbit,
       d.tgl_pinjam, d.tgl_kembali, d.iskembali, d.tgl_pengembalian
from public.tdpeminjaman d
join public.tmpeminjaman m on m.kode = d.kodempeminjaman
left join public.tperiode p on p.kode = m.kodeperiode
left join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
left join public.tbuku b on b.kode = d.kodebuku
where d.ispinjam;
