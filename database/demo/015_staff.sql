-- Demo staff, leavers, alumni and card settings.

-- The office's cashier: the demo's payments and savings lines name her (user 1) as "Petugas".
insert into public.tuser (kode, usr, nama, pwd, isdelete) values
    (1, 'AMINAH', 'Ibu Siti Aminah', null, false)
on conflict (kode) do nothing;

-- More teachers and staff; one has left by transfer and is no longer listed.
insert into public.tguru (kode, barcode, nip, nama, alamat, notelp, nohp, nuptk, isaktif, ismutasi) values
    (3, 'G0003', '198205102008011003', 'Ustadz Ahmad Muzakki, Lc', 'Ds. Tegalgondo, Karangploso', '081233311003', '081233311003', '4842760662110023', true, false),
    (4, 'G0004', '198711222011012004', 'Ustadzah Fatimah Zahra, S.Pd', 'Jl. Melati 12, Batu', '081233311004', '081233311004', '1454765666300012', true, false),
    (5, 'G0005', 'ID-0005', 'Ustadz Khoirul Anam', 'Ds. Sumberejo, Pakis', '085746221005', '085746221005', null, true, false),
    (6, 'G0006', 'ID-0006', 'Bapak Slamet Riyadi (Tata Usaha)', 'Jl. Pesantren 2, Malang', '085746221006', '085746221006', null, true, false),
    (7, 'G0007', '197909092006041007', 'Ustadz Imam Syafi''i, S.Pd.I', 'Ds. Cukir, Diwek', '081233311007', '081233311007', '7241757659200022', false, true)
on conflict (kode) do nothing;

-- Last year's IX Reguler and IX Tahfidz classes: six students who graduated into 2026/2027.
insert into public.tsiswa (kode, barcode, noinduk, nisn, nama, jeniskel, tmp_lhr, tgl_lhr, alamat, wali, nohpwali, iskirim, iskartu)
values
    (901, 'S00901', '2023901', '0081100901', 'Muhammad Rizal Fahmi', 'L', 'Malang', '2010-02-14', 'Ds. Sumberejo, Pakis', 'Bapak Abdul Rohman', '081331190101', false, false),
    (902, 'S00902', '2023902', '0081100902', 'Nadia Putri Ramadhani', 'P', 'Jombang', '2010-09-01', 'Ds. Cukir, Diwek', 'Bapak Suparno', '081331190102', false, false),
    (903, 'S00903', '2023903', '0081100903', 'Ilham Maulana', 'L', 'Kediri', '2010-05-21', 'Ds. Bendo, Pare', 'Bapak Mujiono', '081331190103', false, false),
    (904, 'S00904', '2023904', '0081100904', 'Laila Nur Azizah', 'P', 'Blitar', '2010-12-03', 'Ds. Kanigoro, Kanigoro', 'Bapak Samsul Huda', '081331190104', false, false),
    (905, 'S00905', '2023905', '0081100905', 'Fikri Haikal', 'L', 'Pasuruan', '2010-07-30', 'Ds. Sidogiri, Kraton', 'Bapak Nur Kholis', '081331190105', false, false),
    (906, 'S00906', '2023906', '0081100906', 'Zahrotul Mufidah', 'P', 'Lamongan', '2010-03-17', 'Ds. Sendangagung, Paciran', 'Bapak Masduki', '081331190106', false, false)
on conflict (kode) do nothing;
insert into public.tperiode (kode, kodethnpelajaran, kodesiswa, kodeskelas, kodekamar, isaktif, isalumni, ispilih, ispost)
select 900 + n, 1, 900 + n, case when n <= 3 then 3 else 6 end, 0, true, false, true, true
from generate_series(1, 6) as n
on conflict (kode) do nothing;
insert into public.tperiode (kode, kodethnpelajaran, kodesiswa, kodeskelas, kodekamar, isaktif, isalumni)
select 910 + n, 2, 900 + n, case when n <= 3 then 3 else 6 end, 0, false, true
from generate_series(1, 6) as n
on conflict (kode) do nothing;

-- Three students left for other schools during 2026/2027.
update public.tsiswa set sekolah_tujuan = v.tujuan, alasan_tujuan = v.alasan
from (values (41, 'MTs Negeri 1 Kota Malang', 'Ikut orang tua pindah tugas ke Malang'),
             (58, 'SMP Islam Al Azhar Kediri', 'Dekat dengan rumah keluarga'),
             (77, 'MTs Salafiyah Pasuruan', 'Alasan kesehatan, ingin dekat orang tua')) as v(kode, tujuan, alasan)
where tsiswa.kode = v.kode;
-- Two with the day they left; for the third the day is unknown and only the day the mutation was
-- recorded is kept. Monthly fees are owed up to those months; their savings stay to be paid out.
update public.tperiode set isaktif = false, ismutasikeluar = true, tglkeluar = v.keluar, tglmutasi = v.dicatat
from (values (41, date '2026-10-15', date '2026-10-16'),
             (58, null::date, date '2026-11-02'),
             (77, date '2026-09-20', date '2026-09-21')) as v(kodesiswa, keluar, dicatat)
where tperiode.kodethnpelajaran = 2 and tperiode.kodesiswa = v.kodesiswa;

-- Card settings, and a few students of VII Reguler ticked for their cards.
update public.tskartu set nama_direktur = 'Muhammad Faiz Abdillah', berlaku = 'Berlaku selama menjadi santri',
                          sekolah = 'Pondok Pesantren Al Hikmah'
where kode = 1;
update public.tsiswa set iskartu = true where kode in (26, 28, 30, 32);
