-- Users who came without rights rows (the demo's staff, users made outside the program) could not be
-- given any right: the rights window lists only rows that exist. The rows of a new user, in ribbon order,
-- are kept as reference rows; every active user gets the rows missing. What such a user could use stays
-- as it was: a missing page was closed to them, so its row comes unticked; a missing tool bar of a page
-- they hold follows that page's row, as the command was shown with it.

create table if not exists public.tmenudefault (
    kode bigint primary key, -- the order of the rows in the rights window
    namamenu varchar(50) not null,
    captionmenu varchar(50) not null,
    lvl bigint not null default 0
);

insert into public.tmenudefault (kode, namamenu, captionmenu, lvl) values
    (1, 'AdvPage2', 'MASTER', 0),
    (2, 'AdvToolBar5', '     Thn Pelajaran', 1),
    (3, 'AdvToolBar6', '     Kelas', 1),
    (4, 'AdvToolBar7', '     Jurusan', 1),
    (5, 'AdvToolBar13', '     Ruang', 1),
    (6, 'AdvToolBar14', '     Jenis Pembayaran', 1),
    (7, 'AdvToolBar34', '     Uraian Pembayaran', 1),
    (8, 'AdvToolBar55', '     Kamar', 1),
    (9, 'AdvToolBar63', '     Master Point Pelanggaran', 1),
    (10, 'AdvToolBar9', '     Master Perpustakaan', 1),
    (11, 'AdvPage3', 'SETTING', 0),
    (12, 'AdvToolBar8', '     Level Akuntansi', 1),
    (13, 'AdvToolBar10', '     Setting Kelas', 1),
    (14, 'AdvToolBar11', '     Setting Pembayaran', 1),
    (15, 'AdvToolBar12', '     Setting Pembayaran PerSiswa', 1),
    (16, 'AdvToolBar56', '     Duplikat Setting Pembayaran', 1),
    (17, 'AdvToolBar77', '     Setting Kartu', 1),
    (18, 'AdvToolBar80', '     Setting Max Point Pelanggaran', 1),
    (19, 'AdvPage4', 'DATA', 0),
    (20, 'AdvToolBar37', '     Siswa', 1),
    (21, 'AdvToolBar44', '     Guru dan Karyawan', 1),
    (22, 'AdvToolBar60', '     Buku', 1),
    (23, 'AdvPage5', 'TRANSAKSI', 0),
    (24, 'AdvToolBar15', '     Transaksi Pembayaran', 1),
    (25, 'AdvToolBar16', '     Laporan Pembayaran', 1),
    (26, 'AdvToolBar19', '     Tunggakan Pembayaran Bulanan', 1),
    (27, 'AdvToolBar20', '     Tunggakan Pembayaran Angsuran', 1),
    (28, 'AdvToolBar21', '     Tunggakan Pembayaran Per Item', 1),
    (29, 'AdvToolBar22', '     Tunggakan Pembayaran Sukarela', 1),
    (30, 'AdvToolBar23', '     Tagihan Pembayaran Per Siswa', 1),
    (31, 'AdvToolBar59', '     Koreksi Pembayaran Siswa', 1),
    (32, 'AdvPage6', 'REKAPITULASI', 0),
    (33, 'AdvToolBar24', '     Rekapitulasi Pembayaran Bulanan', 1),
    (34, 'AdvToolBar25', '     Rekapitulasi Pembayaran Angsuran', 1),
    (35, 'AdvToolBar26', '     Rekapitulasi Pembayaran Per Item', 1),
    (36, 'AdvToolBar27', '     Rekapitulasi Pembayaran Per Sukarela', 1),
    (37, 'AdvPage7', 'AKUNTANSI', 0),
    (38, 'AdvToolBar28', '     Input Kas Masuk', 1),
    (39, 'AdvToolBar29', '     Input Kas Keluar', 1),
    (40, 'AdvToolBar30', '     Buku Kas', 1),
    (41, 'AdvToolBar35', '     Buku Jurnal', 1),
    (42, 'AdvToolBar36', '     Buku Besar', 1),
    (43, 'AdvToolBar54', '     Buku Jurnal Pembayaran', 1),
    (44, 'AdvToolBar51', '     Buku Besar Pembayaran', 1),
    (45, 'AdvPage8', 'TABUNGAN', 0),
    (46, 'AdvToolBar45', '     Debet Tabungan', 1),
    (47, 'AdvToolBar46', '     Kredit Tabungan', 1),
    (48, 'AdvToolBar47', '     Rekap Tabungan', 1),
    (49, 'AdvToolBar48', '     Rekap Tabungan Per Siswa', 1),
    (50, 'AdvToolBar31', '     Rekap Saldo Tabungan', 1),
    (51, 'AdvToolBar76', '     Reset Password Tabungan', 1),
    (52, 'AdvPage11', 'IZIN KELUAR', 0),
    (53, 'AdvToolBar38', '     Izin Pengurus', 1),
    (54, 'AdvToolBar39', '     Izin Ustadz', 1),
    (55, 'AdvToolBar40', '     Izin Satpam', 1),
    (56, 'AdvToolBar52', '     Daftar Santri Izin', 1),
    (57, 'AdvToolBar70', '     Check Santri Kembali', 1),
    (58, 'AdvToolBar71', '     Daftar Santri Terlambat', 1),
    (59, 'AdvToolBar72', '     Hukuman', 1),
    (60, 'AdvPage10', 'IZIN PULANG', 0),
    (61, 'AdvToolBar41', '     Izin Pengurus', 1),
    (62, 'AdvToolBar42', '     Izin Ustadz', 1),
    (63, 'AdvToolBar43', '     Izin Satpam', 1),
    (64, 'AdvToolBar69', '     Daftar Santri Izin', 1),
    (65, 'AdvToolBar73', '     Check Santri Kembali', 1),
    (66, 'AdvToolBar74', '     Daftar Santri Terlambat', 1),
    (67, 'AdvToolBar75', '     Hukuman', 1),
    (68, 'AdvPage12', 'MENU BK', 0),
    (69, 'AdvToolBar50', '     Perlanggaran', 1),
    (70, 'AdvToolBar68', '     Laporan Pelanggaran', 1),
    (71, 'AdvToolBar79', '     Laporan Pelanggaran Siswa', 1),
    (72, 'AdvPage13', 'PERPUSTAKAAN', 0),
    (73, 'AdvToolBar33', '     Transaksi Peminjaman', 1),
    (74, 'AdvToolBar65', '     Transaksi Pengembalian', 1),
    (75, 'AdvToolBar66', '     Laporan Peminjaman', 1),
    (76, 'AdvToolBar67', '     Tunggakan Peminjaman', 1),
    (77, 'AdvPage14', 'PENILAIAN', 0),
    (78, 'AdvToolBar64', '     Pelajaran', 1),
    (79, 'AdvToolBar53', '     Setting Pelajaran', 1),
    (80, 'AdvToolBar61', '     Setting KKM', 1),
    (81, 'AdvToolBar62', '     Setting Bobot', 1),
    (82, 'AdvToolBar78', '     Input Nilai', 1),
    (83, 'AdvToolBar86', '     Nilai Kehadiran', 1),
    (84, 'AdvToolBar87', '     Nilai Kepribadian', 1),
    (85, 'AdvToolBar88', '     Cetak Raport', 1),
    (86, 'AdvPage9', 'ABSENSI', 0),
    (87, 'AdvToolBar32', '     Presensi', 1),
    (88, 'AdvToolBar82', '     Cetak Harian', 1),
    (89, 'AdvToolBar83', '     Cetak Rekap', 1),
    (90, 'AdvPage15', 'ADMIN', 0),
    (91, 'AdvToolBar81', '     Otoritas User', 1),
    (92, 'AdvToolBar18', '     Identitas', 1),
    (93, 'AdvToolBar49', '     Posting Naik Kelas', 1),
    (94, 'AdvToolBar57', '     Daftar Alumni', 1),
    (95, 'AdvToolBar58', '     Walpaper', 1),
    (96, 'AdvToolBar90', '     Log Audit', 1),
    (97, 'AdvPage16', 'INFO', 0),
    (98, 'AdvToolBar132', '     Ringkasan Sekolah', 1)
on conflict (kode) do nothing;

-- The same key lock the programs take before they add rights rows.
select pg_advisory_xact_lock(hashtext('tmenu'));

with page_of as (
    -- each tool bar row with the page row it follows
    select d.kode, d.namamenu, d.captionmenu, d.lvl,
           (select p.namamenu from public.tmenudefault p
             where p.lvl = 0 and p.kode <= d.kode order by p.kode desc limit 1) as page
    from public.tmenudefault d
),
missing as (
    select u.kode as kodeuser, r.kode as urut, r.namamenu, r.captionmenu, r.lvl,
           r.lvl = 1 and coalesce((select bool_or(m.isstatus) from public.tmenu m
                                    where m.kodeuser = u.kode and m.namamenu = r.page), false) as isstatus
    from public.tuser u
    cross join page_of r
    where u.kode <> 0 and not u.isdelete
      and not exists (select 1 from public.tmenu m where m.kodeuser = u.kode and m.namamenu = r.namamenu)
)
insert into public.tmenu (kode, kodeuser, captionmenu, namamenu, lvl, isstatus)
select greatest((select coalesce(max(kode), 0) from public.tmenu),
                (select last_value from public.tmenu_kodebaru))
       + row_number() over (order by kodeuser, urut),
       kodeuser, captionmenu, namamenu, lvl, isstatus
from missing;

-- Keys handed out here stay retired, as those of the programs do.
select setval('public.tmenu_kodebaru', greatest((select coalesce(max(kode), 1) from public.tmenu),
                                                (select last_value from public.tmenu_kodebaru)));
