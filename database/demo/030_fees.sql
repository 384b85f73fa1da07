-- Demo fee catalogue: two monthly fees, an installment fee, a per-item fee and a voluntary fee, with
-- tariffs for every class of both demo years and two students paying their own amounts.
-- Safe to run again: every row has a fixed key and existing rows are left alone.

-- Accounts from the demo chart of accounts: SPP 15, Daftar Ulang 16, Uang Gedung 17, Syahriah 19, Infaq 21.
insert into public.tmjenispembayaran (kode, koderoot3, jenispembayaran, isbulanan, isangsuran, isperitem, issukarela,
                                      isdelete) values
    (1, 15, 'SPP', true, false, false, false, false),
    (2, 19, 'Syahriah', true, false, false, false, false),
    (3, 17, 'Uang Gedung', false, true, false, false, false),
    (4, 16, 'Daftar Ulang', false, false, true, false, false),
    (5, 21, 'Infaq', false, false, false, true, false)
on conflict (kode) do nothing;

insert into public.tmuraianpembayaran (kode, norek, uraianpembayaran, isdelete) values
    (1, '4101.01', 'SPP', false),
    (2, '4102.01', 'Syahriah Makan', false),
    (3, '4102.02', 'Syahriah Asrama', false),
    (4, '4103.01', 'Uang Gedung', false),
    (5, '4104.01', 'Seragam', false),
    (6, '4104.02', 'Kitab', false),
    (7, '4104.03', 'Kegiatan', false),
    (8, '4105.01', 'Infaq Pembangunan', false)
on conflict (kode) do nothing;

-- Tariffs: year y (1, 2), class level c (VII, VIII, IX), major m (Reguler, Tahfidz), line n of the list
-- below; key y*1000 + c*100 + m*10 + n. The second year costs about a tenth more, in whole 5.000s.
-- The voluntary fee has tariffs of 0: they only name the items it takes.
insert into public.tspembayaran (kode, kodethnpelajaran, kodekelas, kodejurusan, kodejenispembayaran,
                                 kodeuraianpembayaran, besar, isdelete)
select y * 1000 + c * 100 + m * 10 + l.n, y, c, m, l.jenis, l.uraian,
       case when y = 1 then l.besar else round(l.besar * 1.1 / 5000) * 5000 end,
       false
from generate_series(1, 2) as y
cross join generate_series(1, 3) as c
cross join generate_series(1, 2) as m
cross join lateral (values
    (1, 1, 1, 150000 + 25000 * (c - 1) + case when m = 2 then 50000 else 0 end),
    (2, 2, 2, 300000),
    (3, 2, 3, 100000 + case when m = 2 then 25000 else 0 end),
    (4, 3, 4, case when c = 1 then 2500000 else 1000000 end),
    (5, 4, 5, case when c = 1 then 450000 else 250000 end),
    (6, 4, 6, 200000 + 50000 * (c - 1)),
    (7, 4, 7, 150000),
    (8, 5, 8, 0)
) as l (n, jenis, uraian, besar)
on conflict (kode) do nothing;

-- An orphan who is spared the SPP and a student who pays half the meals, in 2026/2027.
insert into public.tspembayaranpersiswa (kode, kodeperiode, kodejenispembayaran, kodeuraianpembayaran, besar) values
    (1, 30, 1, 1, 0),
    (2, 31, 2, 2, 150000)
on conflict do nothing;
