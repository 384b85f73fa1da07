-- Demo library: classifications, shelves and sources, a catalogue of a few hundred copies, and loans of
-- November and December 2026 by students of 2026/2027: most returned, some still out, some overdue.

insert into public.tmklasifikasi (kode, idklas, klasifikasi) values
    (1, '297.1', 'Al-Qur''an dan Ilmu Tafsir'),
    (2, '297.2', 'Hadits dan Ilmu Hadits'),
    (3, '297.3', 'Aqidah'),
    (4, '297.4', 'Fiqih'),
    (5, '297.5', 'Akhlak dan Tasawuf'),
    (6, '297.9', 'Sejarah Islam'),
    (7, '492.7', 'Bahasa Arab'),
    (8, '499.221', 'Bahasa Indonesia'),
    (9, '500', 'Ilmu Pengetahuan Alam'),
    (10, '510', 'Matematika'),
    (11, '899.221', 'Sastra dan Bacaan Umum')
on conflict (kode) do nothing;

insert into public.tmrak (kode, rak) values
    (1, 'Rak A1 - Kitab Kuning'),
    (2, 'Rak A2 - Tafsir dan Hadits'),
    (3, 'Rak B1 - Pelajaran Umum'),
    (4, 'Rak B2 - Bahasa'),
    (5, 'Rak C1 - Bacaan Umum'),
    (6, 'Rak C2 - Referensi')
on conflict (kode) do nothing;

insert into public.tmsumberbuku (kode, sumberbuku) values
    (1, 'Pembelian'),
    (2, 'Wakaf Wali Santri'),
    (3, 'Bantuan Kemenag')
on conflict (kode) do nothing;

-- Each title in several copies; every copy has its own barcode and accession number.
with titles (t, judul, pengarang, penerbit, kota, thn, klas, rak, sumber, hal, tebal, copies, bahasa) as (values
    (1, 'Tafsir Jalalain Jilid 1', 'Jalaluddin al-Mahalli', 'Al-Hidayah', 'Surabaya', '2015', 1, 2, 1, '560', '3 cm', 8, 'Arab'),
    (2, 'Tafsir Jalalain Jilid 2', 'Jalaluddin as-Suyuthi', 'Al-Hidayah', 'Surabaya', '2015', 1, 2, 1, '540', '3 cm', 8, 'Arab'),
    (3, 'Al-Qur''an dan Terjemahnya', 'Kementerian Agama RI', 'Lajnah Pentashihan', 'Jakarta', '2019', 1, 2, 3, '1280', '6 cm', 12, 'Indonesia'),
    (4, 'Ilmu Tajwid Praktis', 'Ust. Abdul Aziz Abdur Rauf', 'Markaz Al-Qur''an', 'Jakarta', '2017', 1, 2, 1, '120', '1 cm', 10, 'Indonesia'),
    (5, 'Hadits Arbain Nawawi', 'Imam an-Nawawi', 'Pustaka Ilmu', 'Kediri', '2016', 2, 2, 2, '96', '1 cm', 10, 'Arab'),
    (6, 'Bulughul Maram', 'Ibnu Hajar al-Asqalani', 'Darul Kutub Islamiyah', 'Jakarta', '2012', 2, 2, 1, '420', '3 cm', 6, 'Arab'),
    (7, 'Riyadhus Shalihin', 'Imam an-Nawawi', 'Pustaka Amani', 'Jakarta', '2014', 2, 2, 2, '610', '4 cm', 6, 'Indonesia'),
    (8, 'Aqidatul Awam', 'Syekh Ahmad al-Marzuqi', 'Menara Kudus', 'Kudus', '2018', 3, 1, 1, '48', '0,5 cm', 12, 'Arab'),
    (9, 'Jawahirul Kalamiyah', 'Syekh Thahir al-Jazairi', 'Al-Hidayah', 'Surabaya', '2013', 3, 1, 1, '88', '1 cm', 8, 'Arab'),
    (10, 'Safinatun Najah', 'Syekh Salim bin Sumair', 'Menara Kudus', 'Kudus', '2018', 4, 1, 1, '64', '0,5 cm', 12, 'Arab'),
    (11, 'Fathul Qorib', 'Ibnu Qasim al-Ghazi', 'Al-Hidayah', 'Surabaya', '2016', 4, 1, 1, '180', '2 cm', 10, 'Arab'),
    (12, 'Fiqih Kelas VII MTs', 'Tim Penyusun Kemenag', 'Kementerian Agama RI', 'Jakarta', '2020', 4, 3, 3, '212', '1 cm', 12, 'Indonesia'),
    (13, 'Ta''limul Muta''allim', 'Syekh az-Zarnuji', 'Al-Hidayah', 'Surabaya', '2017', 5, 1, 1, '80', '1 cm', 12, 'Arab'),
    (14, 'Akhlaqul Banin Jilid 1', 'Umar bin Ahmad Baraja', 'Maktabah Ahmad Nabhan', 'Surabaya', '2015', 5, 1, 2, '72', '0,5 cm', 8, 'Arab'),
    (15, 'Bidayatul Hidayah', 'Imam al-Ghazali', 'Pustaka Ilmu', 'Kediri', '2014', 5, 1, 2, '110', '1 cm', 6, 'Arab'),
    (16, 'Khulashah Nurul Yaqin Jilid 1', 'Umar Abdul Jabbar', 'Maktabah Ahmad Nabhan', 'Surabaya', '2016', 6, 1, 1, '96', '1 cm', 8, 'Arab'),
    (17, 'Sejarah Kebudayaan Islam Kelas VIII', 'Tim Penyusun Kemenag', 'Kementerian Agama RI', 'Jakarta', '2020', 6, 3, 3, '180', '1 cm', 10, 'Indonesia'),
    (18, 'Sirah Nabawiyah', 'Syaikh Shafiyyurrahman al-Mubarakfuri', 'Pustaka al-Kautsar', 'Jakarta', '2012', 6, 6, 2, '620', '4 cm', 4, 'Indonesia'),
    (19, 'Al-Jurumiyah', 'Ibnu Ajurrum', 'Menara Kudus', 'Kudus', '2018', 7, 4, 1, '40', '0,5 cm', 12, 'Arab'),
    (20, 'Amtsilatut Tashrifiyah', 'KH. Ma''shum bin Ali', 'Salim Nabhan', 'Surabaya', '2017', 7, 4, 1, '60', '0,5 cm', 12, 'Arab'),
    (21, 'Durusul Lughah al-Arabiyah Jilid 1', 'Dr. V. Abdur Rahim', 'Pustaka Arafah', 'Solo', '2019', 7, 4, 1, '150', '1 cm', 8, 'Arab'),
    (22, 'Kamus Al-Munawwir Arab-Indonesia', 'Ahmad Warson Munawwir', 'Pustaka Progressif', 'Surabaya', '2002', 7, 6, 2, '1634', '7 cm', 3, 'Indonesia'),
    (23, 'Bahasa Indonesia SMP/MTs Kelas VII', 'Tim Kemendikbud', 'Pusat Kurikulum dan Perbukuan', 'Jakarta', '2021', 8, 3, 3, '268', '1 cm', 12, 'Indonesia'),
    (24, 'Kamus Besar Bahasa Indonesia', 'Badan Bahasa', 'Balai Pustaka', 'Jakarta', '2016', 8, 6, 1, '1700', '8 cm', 2, 'Indonesia'),
    (25, 'IPA Terpadu SMP/MTs Kelas VII', 'Tim Kemendikbud', 'Pusat Kurikulum dan Perbukuan', 'Jakarta', '2021', 9, 3, 3, '310', '2 cm', 12, 'Indonesia'),
    (26, 'IPA Terpadu SMP/MTs Kelas VIII', 'Tim Kemendikbud', 'Pusat Kurikulum dan Perbukuan', 'Jakarta', '2021', 9, 3, 3, '296', '2 cm', 10, 'Indonesia'),
    (27, 'Matematika SMP/MTs Kelas VII', 'Tim Kemendikbud', 'Pusat Kurikulum dan Perbukuan', 'Jakarta', '2021', 10, 3, 3, '284', '2 cm', 12, 'Indonesia'),
    (28, 'Matematika SMP/MTs Kelas IX', 'Tim Kemendikbud', 'Pusat Kurikulum dan Perbukuan', 'Jakarta', '2021', 10, 3, 3, '270', '2 cm', 10, 'Indonesia'),
    (29, 'Laskar Pelangi', 'Andrea Hirata', 'Bentang Pustaka', 'Yogyakarta', '2008', 11, 5, 2, '529', '3 cm', 4, 'Indonesia'),
    (30, 'Negeri 5 Menara', 'Ahmad Fuadi', 'Gramedia Pustaka Utama', 'Jakarta', '2009', 11, 5, 2, '423', '3 cm', 5, 'Indonesia'),
    (31, 'Ayat-Ayat Cinta', 'Habiburrahman El Shirazy', 'Republika', 'Jakarta', '2004', 11, 5, 2, '411', '3 cm', 3, 'Indonesia'),
    (32, 'Di Bawah Lindungan Ka''bah', 'Buya Hamka', 'Bulan Bintang', 'Jakarta', '2001', 11, 5, 1, '72', '1 cm', 4, 'Indonesia'),
    (33, 'Atlas Dunia dan Indonesia', 'Tim Penyusun', 'Erlangga', 'Jakarta', '2018', 9, 6, 1, '96', '1 cm', 3, 'Indonesia'),
    (34, 'Mukhtarul Ahadits', 'Sayyid Ahmad al-Hasyimi', 'Al-Haramain', 'Jakarta', '2011', 2, 2, 1, '240', '2 cm', 6, 'Arab'),
    (35, 'Tarikh Tasyri''', 'Syekh Muhammad al-Khudhari', 'Darul Fikr', 'Beirut', '2010', 6, 1, 2, '380', '3 cm', 3, 'Arab')
)
insert into public.tbuku (kode, barcode, noinduk, judul, pengarang, penerbit, isbn, thn_terbit, kota_terbit, edisi,
                          jml_hal, tbl_buku, deskripsi, bahasa, kodeklasifikasi, koderak, kodesumber)
select b.kode,
       'BK' || lpad(b.kode::text, 5, '0'),
       lpad(b.kode::text, 5, '0') || '/PERP/' || b.thn,
       b.judul, b.pengarang, b.penerbit,
       '978602' || lpad((b.t * 7919 % 10000000)::text, 7, '0'),
       b.thn, b.kota,
       'Cetakan ' || (1 + b.t % 4),
       b.hal, b.tebal,
       case when b.copy = 1 then 'Eksemplar pertama, tidak dipinjamkan ke luar perpustakaan' else '' end,
       b.bahasa, b.klas, b.rak, b.sumber
from (select row_number() over (order by t.t, c.copy) as kode, t.*, c.copy
      from titles t
      cross join lateral generate_series(1, t.copies) as c(copy)) b
on conflict (kode) do nothing;

-- One receipt for each of 120 students of 2026/2027, on a day between 2 November and
-- 12 December 2026, with one to three books each; no book is on two open lines.
with students as (
    select row_number() over (order by p.kode) as i, p.kode as periode, s.noinduk
    from public.tperiode p
    join public.tsiswa s on s.kode = p.kodesiswa
    where p.kodethnpelajaran = 2 and p.isaktif and p.kode % 2 = 1
      and s.noinduk ~ '^[0-9]{1,10}$'
    limit 120
), receipts as (
    select i, periode, noinduk,
           public.demo_day(date '2026-11-02') + ((i * 11) % 40)::int as tgl
    from students
)
insert into public.tmpeminjaman (kode, kodeperiode, tgl, faktur, ke)
select i, periode, tgl, ('5' || to_char(tgl, 'DDMMYYYY') || noinduk)::bigint, 1
from receipts
on conflict (kode) do nothing;

with lines as (
    select row_number() over (order by m.kode, n) as j, m.kode as receipt, m.tgl
    from public.tmpeminjaman m
    cross join lateral generate_series(1, 1 + m.kode::int % 3) as n
    where m.kode between 1 and 120
), books as (
    -- The copies in a shuffled but fixed order, so loans spread over the catalogue.
    select row_number() over (order by md5(kode::text)) as j, kode
    from public.tbuku
    where kode <> 0
)
insert into public.tdpeminjaman (kode, kodempeminjaman, kodebuku, tgl_pinjam, tgl_kembali, tgl_pengembalian,
                                 ispinjam, iskembali, sewa, denda)
select l.j, l.receipt, b.kode, l.tgl, l.tgl + 7,
       case when returned then least(l.tgl + 2 + (l.j % 8)::int, public.demo_day(date '2026-12-12')) end,
       true, returned, 0, 0
from (select l.*,
             -- Loans of November mostly came back; one in eight is overdue. Of December's, the ones
             -- already due are back two times in three; the rest are still out and not yet due.
             case when l.tgl < public.demo_day(date '2026-12-01') then l.j % 8 <> 0
                  when l.tgl + 7 < public.demo_day(date '2026-12-14') then l.j % 3 <> 0
                  else false end as returned
      from lines l) l
join books b on b.j = l.j
on conflict (kode) do nothing;
