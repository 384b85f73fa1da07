-- Demo chart of accounts: the main groups and sub-groups that come with the database, two sub-groups a
-- boarding school keeps for its dormitory income and costs, and the accounts that receive postings.
-- Safe to run again: every row has a fixed key and existing rows are left alone.

insert into public.troot2 (kode, koderoot1, root2, isdelete) values
    (11, 4, 'Pendapatan Asrama', false),
    (12, 5, 'Beban Asrama dan Konsumsi', false)
on conflict (kode) do nothing;

-- Fee types of the demo book to: SPP 15, Daftar Ulang 16, Uang Gedung 17, Syahriah 19, Infaq 21.
insert into public.troot3 (kode, kodetroot2, root3, isdelete) values
    (1, 1, 'Kas', false),
    (2, 1, 'Bank Syariah Indonesia', false),
    (3, 1, 'Piutang SPP', false),
    (4, 1, 'Piutang Daftar Ulang', false),
    (5, 1, 'Persediaan Kitab dan Seragam', false),
    (6, 2, 'Tanah Wakaf', false),
    (7, 2, 'Gedung dan Asrama', false),
    (8, 2, 'Peralatan dan Inventaris', false),
    (9, 2, 'Kendaraan', false),
    (10, 3, 'Titipan Tabungan Santri', false),
    (11, 3, 'Utang Gaji dan Honor', false),
    (12, 4, 'Utang Pembangunan Asrama', false),
    (13, 5, 'Modal Yayasan', false),
    (14, 5, 'Wakaf Tunai', false),
    (15, 6, 'Pendapatan SPP', false),
    (16, 6, 'Pendapatan Daftar Ulang', false),
    (17, 6, 'Pendapatan Uang Gedung', false),
    (18, 6, 'Pendapatan Kegiatan Santri', false),
    (19, 11, 'Pendapatan Syahriah Asrama', false),
    (20, 11, 'Pendapatan Uang Makan', false),
    (21, 7, 'Infaq dan Sodaqoh', false),
    (22, 7, 'Donatur Tetap', false),
    (23, 7, 'Pendapatan Koperasi Pondok', false),
    (24, 8, 'Beban Gaji Ustadz', false),
    (25, 8, 'Beban Gaji Karyawan', false),
    (26, 8, 'Beban Honor Pengurus', false),
    (27, 9, 'Beban Listrik', false),
    (28, 9, 'Beban Air PDAM', false),
    (29, 9, 'Beban Telepon dan Internet', false),
    (30, 9, 'Beban Alat Tulis Kantor', false),
    (31, 9, 'Beban Kegiatan Santri', false),
    (32, 12, 'Beban Konsumsi Santri', false),
    (33, 12, 'Beban Kebersihan Asrama', false),
    (34, 10, 'Beban Pemeliharaan Gedung', false),
    (35, 10, 'Beban Administrasi Bank', false)
on conflict (kode) do nothing;
